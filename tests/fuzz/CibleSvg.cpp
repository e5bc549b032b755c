// Le lecteur de chemins SVG : aucun point tracé n'est non fini.
#include "Core/Apparence/TraceSVG.h"
#include "tests/fuzz/Cibles.h"

#include <cmath>

void Fuzz::svg(const QByteArray& octets) {
    const QPainterPath p = TraceSVG::chemin(texte(octets));
    for (int i = 0; i < p.elementCount(); ++i) {
        const auto e = p.elementAt(i);
        exiger(std::isfinite(e.x) && std::isfinite(e.y), "un point non fini");
    }
}
