#pragma once
// Headers nearly every file includes; compiled once for the whole build. Kept to the classes
// that most files use: a larger header makes every file slower to build, not faster.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
