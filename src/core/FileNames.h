#pragma once
#include <QString>

// What a chosen file's path tells about the file: its own name, its type and the name proposed
// for it when it becomes a document or a unit picture. A path is split at "/" and at "\" (a
// path typed or stored in the Windows form); the folders never count.
//
//   FileNames::fileName("my.pictures/rear.png")   // "rear.png"
//   FileNames::type("my.pictures/rear.png")       // "png"   (after the last dot; "" for none)
//   FileNames::proposedName("coach.front.jpg")    // "coach" (before the first dot)
namespace FileNames {

QString fileName(const QString& path);
QString type(const QString& path);
QString proposedName(const QString& path);

} // namespace FileNames
