/*
 * Answers message boxes without a window. Each call is recorded, then answered by the oldest
 * queued answer, else by the installed handler, else by printing to standard error and taking the
 * style's default button.
 */
#include "MessageBox.h"

#include "Win32.h"

#include <cstdio>
#include <deque>

namespace platform {

namespace {

// Each box is recorded; a long session stays bounded by forgetting the oldest.
constexpr size_t kHistoryLimit = 256;

struct MessageBoxState
{
    MessageBoxHandler handler;
    std::deque<int> answers;
    std::vector<MessageBoxRecord> history;
};

MessageBoxState& State()
{
    static MessageBoxState state;
    return state;
}

int ShowOnStandardError(const MessageBoxRecord& box)
{
    std::fprintf(stderr, "%s\n%s\n\n", box.caption.c_str(), box.text.c_str());
    std::fflush(stderr);
    return DefaultButtonOf(box.style);
}

} // namespace

int DefaultButtonOf(unsigned style)
{
    // The low four bits select the button set, so MB_YESNO | MB_DEFBUTTON2 gives IDNO.
    const bool second = (style & MB_DEFBUTTON2) != 0;
    switch (style & 0xF) {
    case MB_OKCANCEL:
        return second ? IDCANCEL : IDOK;
    case MB_YESNOCANCEL:
    case MB_YESNO:
        return second ? IDNO : IDYES;
    default:
        return IDOK;
    }
}

int MessageBoxA(const std::string& text, const std::string& caption, unsigned style)
{
    MessageBoxState& state = State();
    const MessageBoxRecord box{text, caption, style};
    if (state.history.size() >= kHistoryLimit)
        state.history.erase(state.history.begin());
    state.history.push_back(box);
    if (!state.answers.empty()) {
        const int answer = state.answers.front();
        state.answers.pop_front();
        return answer;
    }
    // The handler gets the local record, so it may show another box or clear the history without
    // losing it.
    return state.handler ? state.handler(box) : ShowOnStandardError(box);
}

void SetMessageBoxHandler(MessageBoxHandler handler)
{
    State().handler = std::move(handler);
}

void MessageBoxSetNextAnswer(int answer)
{
    State().answers.push_back(answer);
}

// The reference is to the live history: later boxes change it and can invalidate references to its
// records.
const std::vector<MessageBoxRecord>& MessageBoxHistory()
{
    return State().history;
}

// Drops unused queued answers too, but keeps the handler.
void MessageBoxClearHistory()
{
    State().history.clear();
    State().answers.clear();
}

} // namespace platform
