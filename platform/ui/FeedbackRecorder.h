#pragma once

#include "platform/ui/Feedback.h"

#include <QStringList>

namespace ui {

// Collects beeps, error and information messages for as long as it lives, then puts the
// previous observer back. For tests.
class FeedbackRecorder : public FeedbackObserver
{
public:
    FeedbackRecorder();
    ~FeedbackRecorder() override;
    FeedbackRecorder(const FeedbackRecorder &) = delete;
    FeedbackRecorder &operator=(const FeedbackRecorder &) = delete;

    void beeped() override;
    void errorShown(QWidget *parent, const QString &message) override;
    void informationShown(QWidget *parent, const QString &message) override;

    void clear();

    int beeps = 0;
    QStringList errors;
    QStringList informationMessages;

private:
    FeedbackObserver *m_previous;
};

} // namespace ui
