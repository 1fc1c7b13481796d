#pragma once
// Headers nearly every file includes; compiled once for the whole build. Kept to the classes
// that most files use: a larger header makes every file slower to build, not faster.
#include "pch_core.h"
#include <QWidget>
