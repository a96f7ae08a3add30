#include "shell/Pictures.h"

#include <QtGlobal>

// Resources compiled into a static library are registered only on request; Q_INIT_RESOURCE
// must stand outside any namespace.
static void loadPictureResources() {
    Q_INIT_RESOURCE(pictures);
}

namespace tavelund::pictures {

void load() {
    loadPictureResources();
}

}  // namespace tavelund::pictures
