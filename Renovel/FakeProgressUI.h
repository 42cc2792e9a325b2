// CFakeProgressUI: the updater's progress bar ("SmoothProgress" in its skin), which creeps by
// one step every tick once started, so the user sees movement while the unpacking runs.
#pragma once

#include <UiLib/UiLib.h>

class CFakeProgressUI : public UiLib::CSliderUI {
public:
    static constexpr UINT kTimerId = 1000;

    ~CFakeProgressUI() override;

    void DoEvent(UiLib::TEventUI& event) override;
    // Starts creeping; a second call does nothing.
    void Start();
    void OnTimer(UINT id);

private:
    bool running_ = false;
    int tickMs_ = 300;
};
