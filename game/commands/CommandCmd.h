#pragma once
// "command": the scripts' general-purpose action. One item names the action
// in "name" and gives its arguments in further attributes, whose names do
// not matter (a1, a2, ... below are their values in document order); a later
// item replaces an earlier one.
//
//   <command><item name="event" arg="cat_woken"/></command>
//   <command><item name="combine" into="oilcan" a="oilcan_body" b="oilcan_spout"/></command>
//
// ("combine": the first argument names the result, the others the parts.)
//
// Actions act at Start (show_panel, hide_panel, finish_game, back_mmenu,
// event, fly_start, add_to_cursor, remove_cursor, enable_mouse,
// clear_inventory_cursor, combine, exit_to_root) or at Update (output,
// select, dont_drop, take, inc, dec, run_form, stop_form, set_var,
// set_event, click, mouse_check, mouse_over, abort); "call" runs its state
// from Run; "cursor", "hint" and "stop_hint" act only on the hint search and
// the cursor an enclosed location switch picks. What Update answers decides
// whether the children run (done) or the parent moves on to its next child
// (not executed).
//
// "help" (a1 arrow, a2 help id, a3 target, a4 blinking object) waits while
// its location appears, then asks the game screen's help manager to show
// the hint, not forced (game/tutorial/HelpManager.h). While another hint is on
// screen it answers "not executed" instead of waiting: a waiting command
// parks its whole state, and the click that dismisses the hint must reach
// the state's clicks; the hall's tutorial asks again in each pass.
// "fake_window" shows a text card (cFakeForm) over the location and waits
// until the player clicks it away.
//
// "ask_need_help" shows the help question ("difficultyMenu", made under the
// location at first use and kept by the screen's forms manager) and waits
// until it has been answered.
//
// "comics" shows a pop-up comic (game/movies/PressAnyKeyForm.h) and waits until
// the player has clicked through it. A name that is no action at all answers
// "not executed" without a word. An action that lacks arguments it needs is
// a script error, logged once per command, and answers "not executed".
//
// "play_movie" (a1 the movie, a further "keep_movie" keeps the form on
// screen afterwards) plays a movie on the game screen's movie form with the
// game music paused and waits until it is over; "movie" (a1 a scene model)
// shows that model cut-scene and waits while it plays (game/movies/MovieForm.h,
// ModelMovieForm.h).
//
// "click" counts presses on one object against the location's time (the
// seconds spent in the location, kept in its record), so a pause in the
// in-game menu does not break a run of presses. "finish_game" and
// "back_mmenu" leave for the main menu through the screen flow role; without
// a game screen they change the profile only.
//
// "special" (cSpecialCmd) is the same command under its old keyword; each
// command warns once, at its first start, that the keyword is deprecated.
//
// Each action is an entry of the action table (CommandActionTable.h): its
// name, the arguments it needs and its start and update functions
// (CommandActions.h); the command parses its item, looks the entry up and
// calls through it.
//
// The game screen is reached through GetGameMainForm() and the screen flow
// role, its forms manager through the forms overlay it registers, the
// panel's inventory and cursor manager through the inventory and cursor
// roles, the location through the script's location form (its host
// under the headless runner and tests). Main thread only.

#include "game/commands/CommandActionState.h"
#include "game/script/Command.h"
#include "game/script/HintNode.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// The actions of "command"; Unknown for a name that is none of them.
enum class eCommandAction {
    Unknown,
    ShowPanel,
    HidePanel,
    FinishGame,
    BackMainMenu,
    Event,
    FlyStart,
    Comics,
    Movie,
    AddToCursor,
    RemoveCursor,
    EnableMouse,
    ClearInventoryCursor,
    Combine,
    ExitToRoot,
    Cursor,
    Hint,
    StopHint,
    FakeWindow,
    PlayMovie,
    Output,
    Select,
    DontDrop,
    Take,
    Inc,
    Dec,
    RunForm,
    StopForm,
    SetVar,
    SetEvent,
    Click,
    MouseCheck,
    MouseOver,
    MouseLeave,
    Call,
    Abort,
    AskNeedHelp,
    Help,
    OpenDiary,
};

struct sCommandAction;

class cCommandCmd : public cCommand {
public:
    static const char* Keyword();

    cCommandCmd() = default;
    // A text card still on screen goes with the command.
    ~cCommandCmd() override;

    void Start() override;
    eCommandCode Update() override;
    bool ParseItem(const cXmlNode& item) override;
    // A "hint" with a target is there for the hint search only: it never runs.
    // "call" runs its state here, as the "call" keyword does.
    eCommandCode Run(cCommand*& reported) override;
    void OnUnbind() override;
    // "run_form": finished once its form is no longer on top.
    bool IsFinished() override;
    const char* GetKeyword() const override { return Keyword(); }
    void CollectHints(cHintNode& node) override;

    // What the action's name means; Unknown for "" and unknown names.
    static eCommandAction FindAction(const std::string& name);

    const std::string& GetAction() const { return m_action; }
    eCommandAction GetActionKind() const;
    const std::vector<std::pair<std::string, std::string>>& GetArguments() const { return m_args; }
    // The value of the argument at index (0 is a1); "" when there is none.
    const std::string& GetArgument(size_t index) const;
    bool IsHintAction() const { return GetActionKind() == eCommandAction::Hint; }
    bool IsStopHint() const { return GetActionKind() == eCommandAction::StopHint; }
    bool IsCursorAction() const { return GetActionKind() == eCommandAction::Cursor; }
    bool IsHintTransparent() const;
    // a1 of "cursor"; "" for the other actions.
    const std::string& GetCursorName() const;
    eHintKind GetHintKind() const { return m_hintKind; }
    // "click": a2 and a3, the presses on one object it waits for, each
    // within this many seconds of the one before; 0 for the other actions.
    int GetClicksNeeded() const;
    float GetClickWindow() const;
    // What the actions keep between passes.
    sCommandActionState& GetActionState() { return m_state; }

private:
    // False (logged once per command) when fewer arguments are given.
    bool CheckArguments(size_t needed);

    std::string m_action;
    // The action's table entry; null for a name that is no action.
    const sCommandAction* m_entry = nullptr;
    std::vector<std::pair<std::string, std::string>> m_args;
    eHintKind m_hintKind = eHintKind::None;
    sCommandActionState m_state;
};

class cSpecialCmd : public cCommandCmd {
public:
    static const char* Keyword();

    void Start() override;
    const char* GetKeyword() const override { return Keyword(); }

private:
    // A command that is not executed starts again every pass.
    bool m_warned = false;
};
