/*
 * Slips a recorder between CWkeWebkitWnd and wke by replacing the two functions the window uses to
 * create and destroy views. CreateRecording wraps a real view and lists it as alive; the
 * recorder's methods store an event and then forward the call; DestroyRecording takes the view off
 * the list and deletes it together with the real one. The counters and the list live in one
 * registry shared by the whole process, so only one RecordingViews should be installed at a time.
 */
#include "RecordingView.h"

#include <algorithm>

namespace {

// State behind the static functions of RecordingViews; alive is in order of creation.
struct Registry {
    int created = 0;
    int destroyed = 0;
    int stray = 0;
    bool failNext = false;
    std::vector<RecordingView*> alive;
};

// The create and destroy functions are plain pointers without a context argument, so they reach
// their state through this function. The registry is built on first use and lasts until the
// program ends.
Registry& Views()
{
    static Registry registry;
    return registry;
}

wkeWebView WKE_CALL CreateRecording()
{
    Registry& r = Views();
    if (r.failNext) {
        // Cleared at once so that a single create fails. Neither this NULL nor one from wke counts
        // as created.
        r.failNext = false;
        return nullptr;
    }
    const wkeWebView real = wkeCreateWebView();
    if (real == nullptr)
        return nullptr;
    // The recorder owns the real view from here on: its destructor calls wkeDestroyWebView.
    RecordingView* view = new RecordingView(real);
    ++r.created;
    r.alive.push_back(view);
    return view;
}

void WKE_CALL DestroyRecording(wkeWebView view)
{
    Registry& r = Views();
    // Compares pointer values only and does not touch the view, so a pointer to an already deleted
    // view can be looked up.
    auto it = std::find(r.alive.begin(), r.alive.end(), view);
    if (it == r.alive.end()) {
        ++r.stray;  // never freed twice: the count shows it
        return;
    }
    // Taken off the list before the delete, so Last() cannot hand out a view that is gone.
    r.alive.erase(it);
    ++r.destroyed;
    delete static_cast<RecordingView*>(view);
}

}  // namespace

// The event is stored before the call is forwarded, here and in the other methods, so it keeps its
// place even if the real view causes further events during the call. The text is copied, so url
// may go away afterwards, but it must not be null.
void RecordingView::LoadUrl(const wchar_t* url)
{
    ViewEvent e{ViewEvent::LoadUrl};
    e.text = url;
    events.push_back(e);
    real_->LoadUrl(url);
}

void RecordingView::LoadFile(const wchar_t* path)
{
    ViewEvent e{ViewEvent::LoadFile};
    e.text = path;
    events.push_back(e);
    real_->LoadFile(path);
}

void RecordingView::Resize(int width, int height)
{
    ViewEvent e{ViewEvent::Resize};
    e.x = width;
    e.y = height;
    events.push_back(e);
    real_->Resize(width, height);
}

// Hands back the real view's answer, so the window goes on as it would without a recorder.
bool RecordingView::MouseEvent(UINT message, int x, int y, unsigned flags)
{
    ViewEvent e{ViewEvent::Mouse};
    e.message = message;
    e.x = x;
    e.y = y;
    e.flags = flags;
    events.push_back(e);
    return real_->MouseEvent(message, x, y, flags);
}

bool RecordingView::ContextMenuEvent(int x, int y, unsigned flags)
{
    ViewEvent e{ViewEvent::ContextMenu};
    e.x = x;
    e.y = y;
    e.flags = flags;
    events.push_back(e);
    return real_->ContextMenuEvent(x, y, flags);
}

bool RecordingView::MouseWheel(int x, int y, int delta, unsigned flags)
{
    ViewEvent e{ViewEvent::Wheel};
    e.x = x;
    e.y = y;
    e.delta = delta;
    e.flags = flags;
    events.push_back(e);
    return real_->MouseWheel(x, y, delta, flags);
}

bool RecordingView::KeyDown(unsigned code, unsigned flags, bool systemKey)
{
    ViewEvent e{ViewEvent::KeyDown};
    e.code = code;
    e.flags = flags;
    e.systemKey = systemKey;
    events.push_back(e);
    return real_->KeyDown(code, flags, systemKey);
}

bool RecordingView::KeyUp(unsigned code, unsigned flags, bool systemKey)
{
    ViewEvent e{ViewEvent::KeyUp};
    e.code = code;
    e.flags = flags;
    e.systemKey = systemKey;
    events.push_back(e);
    return real_->KeyUp(code, flags, systemKey);
}

bool RecordingView::KeyPress(unsigned code, unsigned flags, bool systemKey)
{
    ViewEvent e{ViewEvent::KeyPress};
    e.code = code;
    e.flags = flags;
    e.systemKey = systemKey;
    events.push_back(e);
    return real_->KeyPress(code, flags, systemKey);
}

void RecordingView::Focus()
{
    events.push_back(ViewEvent{ViewEvent::Focus});
    real_->Focus();
}

void RecordingView::Unfocus()
{
    events.push_back(ViewEvent{ViewEvent::Unfocus});
    real_->Unfocus();
}

RecordingViews::RecordingViews()
{
    // The counters start again, but alive is kept: views left from an earlier installation are
    // still known, and destroying one counts as destroyed and not as stray.
    Registry& r = Views();
    r.created = r.destroyed = r.stray = 0;
    r.failNext = false;
    CWkeWebkitWnd::SetViewFunctions({&CreateRecording, &DestroyRecording});
}

RecordingViews::~RecordingViews() { CWkeWebkitWnd::SetViewFunctions(CWkeWebkitWnd::DefaultViewFunctions()); }

int RecordingViews::Created() { return Views().created; }
int RecordingViews::Destroyed() { return Views().destroyed; }
int RecordingViews::StrayDestroys() { return Views().stray; }
// Gives the newest view still alive: with A and B made in that order, destroying B makes this
// return A.
RecordingView* RecordingViews::Last() { return Views().alive.empty() ? nullptr : Views().alive.back(); }
// Stays set until the next create uses it or a new RecordingViews resets it.
void RecordingViews::FailNextCreate() { Views().failNext = true; }
