#include "Theme.h"

#include "Plateforme/Apparence/SchemaDuBureau.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {
const char* const proprieteAspect = "quorel.aspect";
bool reduit = false;
}  // namespace

Aspect Theme::aspect(const QWidget* vue) {
    for (const QWidget* w = vue; w; w = w->parentWidget()) {
        const QVariant v = w->property(proprieteAspect);
        if (v.isValid())
            return v.toInt() == 1 ? Aspect::sombre : Aspect::clair;
    }
    return SuiviApparence::partage().aspect();
}

void Theme::imposerAspect(QWidget* fenetre, std::optional<Aspect> a) {
    fenetre->setProperty(proprieteAspect, a ? QVariant(*a == Aspect::sombre ? 1 : 0) : QVariant());
    fenetre->update();
}

QColor Theme::couleur(const CouleurDynamique& c, const QWidget* vue) {
    return c.resoudre(aspect(vue));
}

QColor Theme::couleur(Role role, const QWidget* vue) {
    return couleur(Apparence::couleur(role), vue);
}

QColor Theme::avecOpacite(QColor c, double opacite) {
    c.setAlphaF(float(c.alphaF() * opacite));
    return c;
}

bool Theme::mouvementReduit() {
    return reduit;
}
void Theme::definirMouvementReduit(bool r) {
    reduit = r;
}

void Theme::suivreLeBureau(Plateforme::SchemaDuBureau& schema) {
    auto& suivi = SuiviApparence::partage();
    suivi.definirBureauSombre(schema.sombre());
    QObject::connect(&schema, &Plateforme::SchemaDuBureau::change, &suivi, [](bool sombre) {
        SuiviApparence::partage().definirBureauSombre(sombre);
        // Toutes les fenêtres se redessinent dans le nouvel aspect.
        for (QWidget* w : QApplication::topLevelWidgets())
            w->update();
    });
}
