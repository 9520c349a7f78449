// A host without Qt of its own: links the module, opens its session on a
// development database, switches the company, opens the report window
// without waiting for it, and sees a wrong password come back as an exception.
#include <MapeamentoMiudos.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: tinyhost DATABASE USER PASSWORD\n");
        return 2;
    }
    const std::string text = std::string("SERVER NAME=") + argv[1] + "\nUSER NAME=" + argv[2] +
                             "\nPASSWORD=" + argv[3] + "\nDEFAULT COMPANY=1\n";
    try {
        DBSyncXE(0, 0, text.c_str());
        SetEmpresa(2);
        Ex_F_RMapeamentoMiudos(0, 0);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "tinyhost: %s\n", e.what());
        return 1;
    }
    const std::string wrong = std::string("SERVER NAME=") + argv[1] + "\nUSER NAME=" + argv[2] +
                              "\nPASSWORD=not-" + argv[3] + "\n";
    try {
        DBSyncXE(0, 0, wrong.c_str());
        std::fprintf(stderr, "tinyhost: a wrong password was accepted\n");
        return 1;
    } catch (const std::exception &e) {
        if (!std::strstr(e.what(), "ORA-01017")) {
            std::fprintf(stderr, "tinyhost: unexpected error: %s\n", e.what());
            return 1;
        }
    }
    LibExit();
    std::printf("tinyhost: session opened, company switched, report window opened, "
                "wrong password refused\n");
    return 0;
}
