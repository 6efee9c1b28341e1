// The "Validate Settings..." splash (template 154): a borderless picture that
// reveals itself from its centre outwards while the main window is disabled,
// stays a moment, then hides and gives the focus back.
#pragma once
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <functional>

class CDlgPopShow : public QWidget {
public:
    static constexpr int IDD = 154;
    static constexpr std::uint32_t RevealTimerId = 393;
    static constexpr std::uint32_t RevealPeriodMs = 3;
    // The wait between the full picture and hiding it.
    static constexpr std::uint32_t HoldTimerId = 394;
    static constexpr std::uint32_t HoldMs = 1500;
    static constexpr int Width = 236;
    static constexpr int Height = 90;
    static constexpr int WidenX = 5;
    static constexpr int WidenY = 1;

    // Created once, hidden.
    explicit CDlgPopShow(QWidget* mainWindow);
    ~CDlgPopShow() override;

    // Shows the splash and plays its reveal, unless one is running.
    void ShowSplash();
    bool IsRevealing() const { return revealing_; }
    // Who gets the keyboard focus when the splash hides (the main window when
    // unset or when the target gives none).
    void SetFocusTarget(std::function<QWidget*()> target);

    // The reveal's state, for the tests: the region last applied, the ticks
    // done and the number of steps.
    QRect VisibleRect() const { return applied_; }
    int TicksDone() const { return ticks_; }
    int Steps() const { return steps_; }
    bool IsHolding() const { return holding_; }
    // One reveal step, as the reveal timer runs it.
    void Tick();
    // Ends the wait after the reveal, as the hold timer does when it runs out.
    void FinishHold();

private:
    void ApplyAndWiden();

    QWidget* mainWindow_;
    std::function<QWidget*()> focusTarget_;
    bool revealing_ = false;
    bool holding_ = false;
    int steps_ = 0;
    int ticks_ = 0;
    QRect next_;
    QRect applied_;
};
