#pragma once

// The preview window that a report command opens modally, watched from the
// event loop: once it is up (and, when asked, shows its first page's status)
// `seen` runs with it and the window is closed, so that the command returns.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <functional>

class PreviewWatch
{
public:
    enum class Until
    {
        Shown,
        FirstPage
    };

    PreviewWatch(Until until, std::function<void(QWidget *preview)> seen)
    {
        m_poll.setInterval(20);
        QObject::connect(&m_poll, &QTimer::timeout, [this, until, seen = std::move(seen)] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != QLatin1String("CF_Preview7"))
                return;
            if (until == Until::FirstPage) {
                auto *status = modal->findChild<QLabel *>(QStringLiteral("L_Status"));
                if (!status || !status->text().startsWith(QStringLiteral("Página")))
                    return;
            }
            m_poll.stop();
            m_seen = true;
            seen(modal);
            modal->close();
        });
        m_poll.start();
    }
    PreviewWatch(const PreviewWatch &) = delete;
    PreviewWatch &operator=(const PreviewWatch &) = delete;

    bool seen() const { return m_seen; }

private:
    QTimer m_poll;
    bool m_seen = false;
};
