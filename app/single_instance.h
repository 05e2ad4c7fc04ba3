#pragma once

class QWidget;

namespace tavrin {

// Starts finding out, on a thread of its own, whether a Tavrin already runs
// in this desktop session. Call once, once the application object exists;
// bringRunningToFront then takes the answer.
void lookForRunningCopy();

// Asks a Tavrin already running in this desktop session to come to the front. True when one answered;
// this process should then end with status 0 without opening a window.
bool bringRunningToFront();

// Makes this process the one later starts reach: they bring `window` to the front with the keyboard in it.
void answerLaterStarts(QWidget& window);

} // namespace tavrin
