// The files of a soak run, made afresh in the run's own folder: pictures
// that open (of several formats and sizes, an empty one, one larger than the
// window) and files that do not (text, cut short, unknown or missing
// extension, broken icons and metafiles, broken BMP files).
#pragma once

#include <QString>

namespace soak {

void makeFixtures(const QString& folder);

}  // namespace soak
