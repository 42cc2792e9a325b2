#include "FakeProgressUI.h"

using namespace UiLib;

CFakeProgressUI::~CFakeProgressUI()
{
    if (GetManager())
        GetManager()->KillTimer(this, kTimerId);
}

void CFakeProgressUI::DoEvent(TEventUI& event)
{
    if (event.Type == UIEVENT_TIMER)
        OnTimer(static_cast<UINT>(event.wParam));
    CSliderUI::DoEvent(event);
}

void CFakeProgressUI::Start()
{
    if (running_ || !GetManager())
        return;
    GetManager()->SetTimer(this, kTimerId, tickMs_);
    running_ = true;
}

void CFakeProgressUI::OnTimer(UINT id)
{
    if (id != kTimerId || !GetManager())
        return;
    GetManager()->KillTimer(this, kTimerId);
    SetValue(GetValue() + 1);
    GetManager()->SetTimer(this, kTimerId, tickMs_);
}
