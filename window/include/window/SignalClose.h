#pragma once

class QWidget;

// SIGTERM, SIGINT and SIGHUP close the window as its close button does, so
// that the page and the position are saved before the program ends. A close
// that the window refuses (its page could not be saved) keeps the program
// running with the error shown.
void CloseOnTerminationSignals(QWidget& window);
