#include "game/commands/CommandActionTable.h"

#include "core/Log.h"
#include "game/commands/CommandActions.h"
#include "game/commands/CommandCmd.h"

void cCommandActionTable::Register(const sCommandAction& action) {
    if (Find(action.name)) {
        LOG_ERROR("script: the action \"%.*s\" of \"command\" is registered twice",
                  static_cast<int>(action.name.size()), action.name.data());
        return;
    }
    m_actions.push_back(action);
}

const sCommandAction* cCommandActionTable::Find(std::string_view name) const {
    for (const sCommandAction& action : m_actions) {
        if (action.name == name)
            return &action;
    }
    return nullptr;
}

void FillCommandActionTable(cCommandActionTable& table) {
    using A = eCommandAction;
    // A step of a solution, reported to the hint search.
    constexpr bool kStep = false;
    // Shows the panel, watches the mouse or is a tutorial hint: no step of
    // the story, so the hint search looks through it.
    constexpr bool kTransparent = true;
    // The arguments each action needs; the "may be absent" ones and those
    // whose absence means something (enable_mouse, fly_start, select, take)
    // count as not needed.
    table.Register({"show_panel", A::ShowPanel, 0, kTransparent, StartShowPanel, nullptr});
    table.Register({"hide_panel", A::HidePanel, 0, kTransparent, StartHidePanel, nullptr});
    table.Register({"finish_game", A::FinishGame, 0, kStep, StartFinishGame, nullptr});
    table.Register({"back_mmenu", A::BackMainMenu, 0, kStep, StartBackMainMenu, UpdateBackMainMenu});
    table.Register({"event", A::Event, 1, kStep, StartEvent, nullptr});
    table.Register({"fly_start", A::FlyStart, 0, kStep, StartFlyStart, nullptr});
    table.Register({"comics", A::Comics, 1, kStep, StartComic, UpdateComic});
    table.Register({"movie", A::Movie, 1, kStep, StartModelMovie, UpdateModelMovie});
    table.Register({"add_to_cursor", A::AddToCursor, 1, kStep, StartAddToCursor, nullptr});
    table.Register({"remove_cursor", A::RemoveCursor, 0, kStep, StartRemoveCursor, nullptr});
    table.Register({"enable_mouse", A::EnableMouse, 0, kStep, StartEnableMouse, nullptr});
    table.Register(
        {"clear_inventory_cursor", A::ClearInventoryCursor, 0, kStep, StartClearInventoryCursor, nullptr});
    // The first part names the result: a list without one combines nothing.
    table.Register({"combine", A::Combine, 1, kStep, StartCombine, nullptr});
    table.Register({"exit_to_root", A::ExitToRoot, 0, kTransparent, StartExitToRoot, nullptr});
    // "cursor", "hint" and "stop_hint" act only on the hint search and the
    // cursor an enclosed location switch picks.
    table.Register({"cursor", A::Cursor, 0, kStep, nullptr, nullptr});
    table.Register({"hint", A::Hint, 0, kStep, nullptr, nullptr});
    table.Register({"stop_hint", A::StopHint, 0, kStep, nullptr, nullptr});
    table.Register({"fake_window", A::FakeWindow, 1, kStep, StartFakeWindow, UpdateFakeWindow});
    table.Register({"play_movie", A::PlayMovie, 1, kStep, StartMovie, UpdateMovie});
    table.Register({"output", A::Output, 2, kStep, nullptr, UpdateOutput});
    table.Register({"select", A::Select, 0, kStep, nullptr, UpdateSelect});
    table.Register({"dont_drop", A::DontDrop, 0, kStep, nullptr, UpdateDontDrop});
    table.Register({"take", A::Take, 0, kStep, nullptr, UpdateTake});
    table.Register({"inc", A::Inc, 1, kStep, nullptr, UpdateInc});
    table.Register({"dec", A::Dec, 1, kStep, nullptr, UpdateDec});
    table.Register({"run_form", A::RunForm, 1, kStep, nullptr, UpdateRunForm});
    table.Register({"stop_form", A::StopForm, 1, kStep, nullptr, UpdateStopForm});
    table.Register({"set_var", A::SetVar, 3, kStep, nullptr, UpdateSetVar});
    table.Register({"set_event", A::SetEvent, 1, kStep, nullptr, UpdateSetEvent});
    table.Register({"click", A::Click, 1, kStep, nullptr, UpdateClick});
    table.Register({"mouse_check", A::MouseCheck, 1, kTransparent, nullptr, UpdateMouseCheck});
    table.Register({"mouse_over", A::MouseOver, 1, kTransparent, nullptr, UpdateMouseOver});
    table.Register({"mouse_leave", A::MouseLeave, 0, kTransparent, nullptr, UpdateMouseLeave});
    // "call" runs its state from the command's Run.
    table.Register({"call", A::Call, 1, kStep, nullptr, UpdateCall});
    table.Register({"abort", A::Abort, 0, kStep, nullptr, UpdateAbort});
    table.Register({"ask_need_help", A::AskNeedHelp, 0, kStep, nullptr, UpdateAskNeedHelp});
    table.Register({"help", A::Help, 0, kTransparent, nullptr, UpdateHelp});
    table.Register({"open_diary", A::OpenDiary, 0, kTransparent, StartOpenDiary, nullptr});
}

const cCommandActionTable& GetCommandActionTable() {
    static const cCommandActionTable table = [] {
        cCommandActionTable filled;
        FillCommandActionTable(filled);
        return filled;
    }();
    return table;
}
