// Les lecteurs en ligne : plages dans le texte et bien ordonnées, texte sans
// mise en forme jamais plus long que le texte.
#include "Core/Modeles/NotesCouleurs/PlageEnLigne.h"
#include "tests/fuzz/Cibles.h"

void Fuzz::enLigne(const QByteArray& octets) {
    const QString t = texte(octets);
    qsizetype precedente = -1;
    for (const auto& p : plagesEnLigne(t)) {
        exiger(0 <= p.debut && p.debut <= p.fin && p.fin <= t.size(), "une plage hors du texte");
        exiger(!p.balises.isEmpty(), "une plage sans balise");
        for (qsizetype k = 0; k < p.balises.size(); ++k) {
            exiger(0 <= p.balises[k] && p.balises[k] <= t.size(), "une balise hors du texte");
            exiger(k == 0 || p.balises[k - 1] <= p.balises[k], "des balises dans le désordre");
        }
        exiger(precedente <= p.balises[0], "des plages dans le désordre");
        precedente = p.balises[0];
    }
    exiger(sansMiseEnForme(t).size() <= t.size(), "le texte sans mise en forme s'allonge");
    for (bool sombre : {false, true})
        if (const auto c = teinteCouleur(t, sombre))
            exiger(c->opacite > 0 && c->opacite <= 1, "une opacité hors de ]0, 1]");
}
