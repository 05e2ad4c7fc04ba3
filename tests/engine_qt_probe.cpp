// Built only by the test that proves the engine cannot see Qt.
#include "turn_engine.h"
#include <QtCore/QObject>
