/*
 * Installs itself as the observer when built and reinstates the previous one when destroyed, so
 * nested recorders must end in reverse order of creation.
 */
#include "platform/ui/FeedbackRecorder.h"

namespace ui {

FeedbackRecorder::FeedbackRecorder() : m_previous(setObserver(this)) {}

FeedbackRecorder::~FeedbackRecorder()
{
    setObserver(m_previous);
}

void FeedbackRecorder::beeped()
{
    ++beeps;
}

void FeedbackRecorder::errorShown(QWidget *, const QString &message)
{
    errors.append(message);
}

void FeedbackRecorder::informationShown(QWidget *, const QString &message)
{
    informationMessages.append(message);
}

void FeedbackRecorder::clear()
{
    // The recorder stays installed; only what it has gathered is dropped.
    beeps = 0;
    errors.clear();
    informationMessages.clear();
}

} // namespace ui
