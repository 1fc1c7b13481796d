#pragma once
// Headers nearly every file includes; compiled once for the whole build.
#include <QtCore>
#include <QtGui>
#include <QtWidgets>
#include <QtSql>
#include <memory>
#include <functional>
#include <optional>
#include <stdexcept>
