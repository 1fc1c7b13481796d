#pragma once
// The precompiled header of the layers without windows (core, platform): no widget class, so
// that a widget used there fails to compile.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
