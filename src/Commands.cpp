/*
 * Holds the constant tables that tie each menu and command to its caption, shortcut, handler and
 * window members. The entries are pointers to members, so they name no particular window and are
 * applied to one later; forming them needs the full class definition, which the header only
 * forward-declares.
 */
#include "Commands.h"

#include "pikolorunit1.h"

const std::array<MenuInfo, 4> kMenus = {{
    {Command::menusoubor, "Soubor", &Tfrmpikolor::menusoubor, false},
    {Command::menuupravy, "Úpravy", &Tfrmpikolor::menuupravy, false},
    {Command::menukresli, "Kresli", &Tfrmpikolor::menukresli, true},
    {Command::menunapoveda, "Nápověda", &Tfrmpikolor::menunapoveda, false},
}};

using F = Tfrmpikolor;
using E = Editor;

namespace {
// Fields are filled by position, so a null or -1 must hold the place of whatever a row lacks. Rows
// follow the menus, not the tool bar: "Kopíruj" stands before "vlož" and "Zruš výběr" here, yet
// its place 6 puts its button after theirs, at 4 and 5.
constexpr CommandInfo kRows[] = {
    {Command::menuotevri, Command::menusoubor, "Otevřít", kNoShortcut, nullptr, &F::menuotevri, nullptr,
     &F::menuotevriClick, &F::tlbotevri, "Otevři soubor", 0, 0},
    {Command::menuuloz, Command::menusoubor, "Ulož", kNoShortcut, nullptr, &F::menuuloz, nullptr,
     &F::menuulozClick, &F::tlbuloz, "Ulož soubor", 1, 1},
    {Command::menukonec, Command::menusoubor, "Konec", kNoShortcut, &F::N1, &F::menukonec, nullptr,
     &F::menukonecClick, nullptr, nullptr, -1, -1},
    {Command::menuzpet, Command::menuupravy, "Zpět", Qt::CTRL | Qt::Key_Z, nullptr, &F::menuzpet,
     &E::menuzpetClick, nullptr, &F::tlbzpet, "Zpět", 11, 2},
    {Command::menuvyber, Command::menuupravy, "Vyber oblast", Qt::CTRL | Qt::Key_V, &F::N3, &F::menuvyber,
     &E::menuvyberClick, nullptr, &F::tlbvyber, "Vyber oblast pro kopírování", 10, 3},
    {Command::menukopiruj, Command::menuupravy, "Kopíruj", Qt::CTRL | Qt::Key_C, nullptr, &F::menukopiruj,
     &E::menukopirujClick, nullptr, &F::tlbkopiruj, "Kopíruj do schránky", 9, 6},
    {Command::menuvloz, Command::menuupravy, "vlož", Qt::SHIFT | Qt::Key_Insert, nullptr, &F::menuvloz,
     &E::menuvlozClick, nullptr, &F::tlbvloz, "Vlož ze schránky", 8, 4},
    {Command::menuzrusvyber, Command::menuupravy, "Zruš výběr", QKeyCombination(Qt::Key_Delete), nullptr,
     &F::menuzrusvyber, &E::tlbzrusvyberClick, nullptr, &F::tlbzrusvyber, "Zruš výběr", 12, 5},
    {Command::menuoprogramu1, Command::menunapoveda, "O programu", kNoShortcut, nullptr, &F::menuoprogramu1,
     nullptr, &F::menuoprogramu1Click, nullptr, nullptr, -1, -1},
};
}  // namespace

// The span only points at the rows, which stay valid because they have static storage; its length
// follows the array when a row is added.
const std::span<const CommandInfo> kCommands{kRows};
