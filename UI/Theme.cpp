#include "Theme.h"

#include "Plateforme/Apparence/SchemaDuBureau.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/StyleDuFil.h"
#include "UI/Typographie.h"

#include <QtCore/QEvent>
#include <QtCore/QHash>
#include <QtCore/QPointer>

#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QWidget>

namespace {
const char* const proprieteAspect = "quorel.aspect";
bool reduit = false;

// Les vues à l'aspect imposé, tenues à côté de leur propriété : chaque dessin
// remonte ses parents, et lire une propriété par son nom coûte bien plus.
QHash<const QObject*, Aspect>& aspectsImposes() {
    static QHash<const QObject*, Aspect> imposes;
    return imposes;
}
}  // namespace

Aspect Theme::aspect(const QWidget* vue) {
    const QHash<const QObject*, Aspect>& imposes = aspectsImposes();
    if (!imposes.isEmpty())
        for (const QWidget* w = vue; w; w = w->parentWidget())
            if (const auto i = imposes.constFind(w); i != imposes.cend())
                return *i;
    return SuiviApparence::partage().aspect();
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

QColor Theme::melanger(const QColor& a, const QColor& b, double part) {
    return QColor::fromRgbF(
        float(a.redF() + (b.redF() - a.redF()) * part), float(a.greenF() + (b.greenF() - a.greenF()) * part),
        float(a.blueF() + (b.blueF() - a.blueF()) * part), float(a.alphaF() + (b.alphaF() - a.alphaF()) * part));
}

bool Theme::mouvementReduit() {
    return reduit;
}
void Theme::definirMouvementReduit(bool r) {
    reduit = r;
}

namespace {

void toutRedessiner() {
    for (QWidget* w : QApplication::topLevelWidgets())
        w->update();
}

// Suit l'aspect d'une vue : le signal de l'apparence, l'aspect imposé à sa
// fenêtre (lue au moment où on l'impose), son apparition et son passage dans
// une autre fenêtre.
class SuiviAspect final : public QObject {
public:
    SuiviAspect(QWidget* vue, std::function<void()> change) : QObject(vue), vue_(vue), change_(std::move(change)) {
        connect(&SuiviApparence::partage(), &SuiviApparence::aspectChange, this, [this] { change_(); });
        vue->installEventFilter(this);
        suivis().append(this);
    }
    ~SuiviAspect() override { suivis().removeOne(this); }

    static QList<SuiviAspect*>& suivis() {
        static QList<SuiviAspect*> liste;
        return liste;
    }
    void fenetreImposee(const QWidget* fenetre) {
        if (porte(fenetre, vue_))
            change_();
    }
    // La chaîne des parents, comme `Theme::aspect` la lit : elle traverse les
    // fenêtres surgies (menus, panneaux) jusqu'à celle qui les porte.
    static bool porte(const QWidget* fenetre, const QWidget* vue) {
        for (const QWidget* w = vue; w; w = w->parentWidget())
            if (w == fenetre)
                return true;
        return false;
    }

protected:
    bool eventFilter(QObject* objet, QEvent* e) override {
        if (objet == vue_ && (e->type() == QEvent::Show || e->type() == QEvent::ParentChange))
            change_();
        return false;
    }

private:
    QWidget* vue_;
    std::function<void()> change_;
};

// Recalcule la palette d'une vue quand son aspect change, et juste avant
// qu'elle se dessine. Son fond rempli (autoFillBackground) se peint avant
// l'évènement de dessin : sans le suivi de l'aspect, il garderait la couleur
// de l'aspect d'avant.
class SuiviPalette final : public QObject {
public:
    SuiviPalette(QWidget* vue, std::function<void(QPalette&, const QWidget*)> remplir)
        : QObject(vue), vue_(vue), remplir_(std::move(remplir)) {
        vue->installEventFilter(this);
        // Une vue cachée se refait à son apparition, que le suivi lui dit aussi.
        new SuiviAspect(vue, [moi = QPointer<SuiviPalette>(this)] {
            if (moi && moi->vue_->isVisible())
                moi->appliquer();
        });
        appliquer();
    }

protected:
    bool eventFilter(QObject* objet, QEvent* e) override {
        // L'apparition et le passage dans une autre fenêtre : le suivi de l'aspect.
        if (objet == vue_ && e->type() == QEvent::Paint)
            appliquer();
        return false;
    }

private:
    void appliquer() {
        QPalette p = vue_->palette();
        remplir_(p, vue_);
        if (p != vue_->palette())
            vue_->setPalette(p);
    }
    QWidget* vue_;
    std::function<void(QPalette&, const QWidget*)> remplir_;
};

}  // namespace

void Theme::imposerAspect(QWidget* fenetre, std::optional<Aspect> a) {
    fenetre->setProperty(proprieteAspect, a ? QVariant(*a == Aspect::sombre ? 1 : 0) : QVariant());
    QHash<const QObject*, Aspect>& imposes = aspectsImposes();
    if (a) {
        if (!imposes.contains(fenetre))
            QObject::connect(fenetre, &QObject::destroyed, [fenetre] { aspectsImposes().remove(fenetre); });
        imposes.insert(fenetre, *a);
    } else {
        imposes.remove(fenetre);
    }
    fenetre->update();
    // Les fenêtres surgies qu'elle porte se redessinent avec elle.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != fenetre && SuiviAspect::porte(fenetre, w))
            w->update();
    // Un suivi peut partir pendant qu'un autre est servi.
    QList<QPointer<SuiviAspect>> suivis;
    for (SuiviAspect* s : SuiviAspect::suivis())
        suivis.append(s);
    for (const QPointer<SuiviAspect>& s : suivis)
        if (s)
            s->fenetreImposee(fenetre);
}

void Theme::suivreAspect(QWidget* vue, std::function<void()> change) {
    new SuiviAspect(vue, std::move(change));
}

void Theme::suivrePalette(QWidget* vue, std::function<void(QPalette&, const QWidget*)> remplir) {
    new SuiviPalette(vue, std::move(remplir));
}

void Theme::suivreLeBureau(Plateforme::SchemaDuBureau& schema) {
    auto& suivi = SuiviApparence::partage();
    suivi.definirBureauSombre(schema.sombre());
    definirMouvementReduit(!schema.animations());
    Typographie::definirFacteurDuBureau(schema.echelleTexte());
    QObject::connect(&schema, &Plateforme::SchemaDuBureau::animationsChangees, &suivi,
                     [](bool animations) { definirMouvementReduit(!animations); });
    QObject::connect(&schema, &Plateforme::SchemaDuBureau::echelleTexteChangee, &suivi, [](double e) {
        Typographie::definirFacteurDuBureau(e);
        // Les polices se recalculent à la prochaine mise en page de chaque vue.
        QEvent changement(QEvent::FontChange);
        for (QWidget* w : QApplication::allWidgets()) {
            QApplication::sendEvent(w, &changement);
            w->updateGeometry();
        }
        toutRedessiner();
    });
    QObject::connect(&schema, &Plateforme::SchemaDuBureau::change, &suivi, [](bool sombre) {
        SuiviApparence::partage().definirBureauSombre(sombre);
        // Toutes les fenêtres se redessinent dans le nouvel aspect.
        toutRedessiner();
    });
}

void Theme::preparerLeDemarrage(Plateforme::SchemaDuBureau& schema) {
    // La police des titres attend le premier titre (Marque::faceDesTitres).
    suivreLeBureau(schema);
}

void Theme::poserFilDeDefilement(QScrollBar* barre) {
    barre->setStyle(&StyleDuFil::desVues());
}
