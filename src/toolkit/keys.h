#pragma once

#include <string>

namespace oak {

// Key codes: one byte each. Keys that produce a character give its code;
// extended keys give 115 + scan code (some moved, see GetKey).
namespace Key {
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Enter = 13;
constexpr int Esc = 27;
constexpr int CtrlBackspace = 28;
constexpr int CtrlTab9 = 29; // Ctrl held with Tab (9)
constexpr int CtrlEnter = 30;
constexpr int Space = 32;
constexpr int ShiftTab = 130;
constexpr int AltQ = 131, AltW = 132, AltE = 133, AltR = 134, AltT = 135, AltY = 136, AltU = 137,
              AltI = 138, AltO = 139, AltP = 140;
constexpr int AltA = 145, AltS = 146, AltD = 147, AltF = 148, AltG = 149, AltH = 150, AltJ = 151,
              AltK = 152, AltL = 153;
constexpr int AltZ = 159, AltX = 160, AltC = 161, AltV = 162, AltB = 163, AltN = 164, AltM = 165;
constexpr int CtrlUp = 154;
constexpr int CtrlDown = 155;
constexpr int CtrlIns = 156;
constexpr int CtrlDel = 157;
constexpr int CtrlTab = 158;
constexpr int AltTab = 166;
constexpr int F1 = 174, F2 = 175, F3 = 176, F4 = 177, F5 = 178, F6 = 179, F7 = 180, F8 = 181,
              F9 = 182, F10 = 183;
constexpr int Home = 186;
constexpr int Up = 187;
constexpr int PgUp = 188;
constexpr int Left = 190;
constexpr int Right = 192;
constexpr int End = 194;
constexpr int Down = 195;
constexpr int PgDn = 196;
constexpr int Ins = 197;
constexpr int Del = 198;
constexpr int CtrlF7 = 215; // macro recording on / off
constexpr int CtrlF8 = 216; // macro replay
constexpr int CtrlLeft = 230;
constexpr int CtrlRight = 231;
constexpr int CtrlEnd = 232;
constexpr int CtrlPgDn = 233;
constexpr int CtrlHome = 234;
constexpr int CtrlPgUp = 247;
} // namespace Key

// The keyboard's program-wide state.
struct KeyboardState {
    std::string StuffedKeys; // key codes delivered before the keyboard is read
    bool MacroRecording = false;
    std::string RecordedMacro;
    void Reset() { *this = KeyboardState{}; }
};
KeyboardState& Keyboard();

// Waits for the next key and returns its code (1-255).
int GetKey();
// Shows the screen and waits milliseconds, or less when Esc is typed meanwhile: true
// then (the Esc is taken). Other keys typed meanwhile wait for GetKey.
bool EscapeTypedWithin(int milliseconds);
// Puts keys (one byte per key code) in front of the keys waiting to be read.
void StuffKeys(const std::string& keys);

} // namespace oak
