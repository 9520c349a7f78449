# Shared by the tests that run the Windows build under Wine: the Wine prefix
# of the build, where Wine finds Qt's and MinGW's DLLs, and Qt's plugins.
# Wine hands a Windows program no QT_ variable of the Linux environment,
# only WINEQT_ ones (without the WINE). The caller sets BUILD (the Windows
# build folder) and QT_WINDOWS (Qt's prefix for Windows).
export WINEPREFIX="$BUILD/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mingw_runtime=$(ls -d /usr/lib/gcc/i686-w64-mingw32/*-posix | head -n 1)
export WINEPATH="Z:$QT_WINDOWS/bin;Z:$mingw_runtime;Z:/usr/i686-w64-mingw32/lib"
export WINEQT_PLUGIN_PATH="Z:$BUILD/plugins;Z:$QT_WINDOWS/plugins"
# Windows' names for Linux paths: Wine's drive Z: is the root folder.
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
# The prefix is made once, by the first test that needs it.
wine_ready() {
  [ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1 || true
  wineserver -w 2>/dev/null || true
}
