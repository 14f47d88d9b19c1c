#pragma once

namespace horalux {

// The style sheet of both programs' entry fields: memos, line edits, spin boxes, time editors and
// drop-down lists get a light ground, dark text and a green frame, white and stronger while the
// field has the keyboard focus. The step buttons of spin boxes and time editors are green with
// light arrows, lighter under the pointer and darker while held; a button that cannot step fades
// its arrow, and a disabled field's buttons turn grey. A page sets it once for all its fields:
// the rules name the fields, so that what lies inside one (a memo's scroll bars) keeps its own
// look, and labels and the kit's controls are left alone.
extern const char* const FieldStyleSheet;

// The buttons of the editors' pop-ups (the calendar's "Heute", the clock's "AM" and its set
// button): green with white bold words, darker while held or chosen, framed in dark while they
// have the keyboard focus, which reads on the pop-ups' light ground.
extern const char* const PopupButtonStyleSheet;

}  // namespace horalux
