/*
 * Builds the row under an answer from the optional values given to the constructor: a missing
 * value leaves its button or figures out. Actions are laid out first and kept in boutons_ in the
 * same order, then come the cost and carbon figures. The project button does not open its sheet
 * itself: it sets promotion_ to true, and the FeuilleLiee bound to that state holds the factory
 * that builds the sheet and the callback that sets the state back to false.
 */
#include "UI/MessageVue/PiedDeReponse.h"
#include "UI/ChiffresTabulaires.h"

#include "Core/Apparence/Format.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/MessageVue/PiecesDuFil.h"
#include "UI/MessageVue/PromotionSheet.h"
#include "UI/Typographie.h"

#include <QtWidgets/QHBoxLayout>

#include <cmath>

namespace {

Texte* separateur(QWidget* parent) {
    auto* t = new Texte(QStringLiteral("|"), Typographie::texte(12, QFont::Normal), &Palette::bordure, parent);
    t->setAccessibleName(QString());
    return t;
}

// Un pictogramme et sa valeur, un seul élément pour l'accessibilité.
QWidget* chiffre(Picto picto, Role rolePicto, double opacitePicto, const QString& valeur, const QString& unite,
                 const QString& bulle, const QString& annonce, QWidget* parent) {
    auto* vue = new QWidget(parent);
    auto* ligne = new QHBoxLayout(vue);
    ligne->setContentsMargins(6, 2, 6, 2);
    ligne->setSpacing(6);
    auto* p = new PictoVue(picto, 14, std::nullopt, std::nullopt, vue);
    p->definirRole(rolePicto, opacitePicto);
    p->setAccessibleName(QString());
    ligne->addWidget(p, 0, Qt::AlignVCenter);
    auto* v = new Texte(valeur, Typographie::chiffresTabulaires(Typographie::texte(12, QFont::DemiBold)),
                        &Palette::encre, vue);
    v->definirOpacite(0.9);
    auto* masse = new QHBoxLayout;
    masse->setSpacing(4);
    masse->addWidget(v, 0, Qt::AlignBaseline);
    ligne->addLayout(masse);
    // The cost passes an empty unit and so gets no second label; for carbon, "CO₂eq" is drawn in
    // capitals by the font while the text itself stays unchanged.
    if (!unite.isEmpty()) {
        QFont petite = Typographie::texte(10, QFont::Normal);
        petite.setCapitalization(QFont::AllUppercase);
        petite.setLetterSpacing(QFont::AbsoluteSpacing, 0.25);
        auto* u = new Texte(unite, petite, &Palette::encreAttenuee, vue);
        u->definirOpacite(0.7);
        masse->addWidget(u, 0, Qt::AlignBaseline);
    }
    // The children let the mouse through so that hovering the icon or the value reaches the
    // container, which alone carries the tooltip. This must come after the last child is created,
    // since findChildren sees just those present.
    for (auto* enfant : vue->findChildren<QWidget*>())
        enfant->setAttribute(Qt::WA_TransparentForMouseEvents);
    vue->setToolTip(bulle);
    vue->setAccessibleName(annonce);
    return vue;
}

}  // namespace

// 240 g gives 2 km. The isfinite test also stops NaN and infinity, which would otherwise reach the
// tooltip text.
double PiedDeReponse::kilometres(double co2Grams) {
    return std::isfinite(co2Grams) && co2Grams >= 0 ? co2Grams / 120 : 0;
}

QString PiedDeReponse::bulleDuCarbone(double co2Grams) {
    return u"Empreinte estimée sur réseau électrique français (faible carbone). Équivaut à ≈ "_qs +
           Format::km(kilometres(co2Grams)) + u" en voiture."_qs;
}

PiedDeReponse::PiedDeReponse(QString texte, std::optional<Empreinte> empreinte, std::optional<Projet> projet,
                             std::function<void()> ajouterALaNote, std::optional<CibleDeSignalement> signalement,
                             Signaler signaler, VarianteDuFil variante, Session* session, QWidget* parent)
    : QWidget(parent) {
    auto* ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(0, margeHaute(variante), 0, 0);
    ligne->setSpacing(4);
    copier_ = new BoutonCopier(texte, session, this);
    boutons_.append(copier_);
    ligne->addWidget(copier_, 0, Qt::AlignVCenter);
    // Both are needed: the sheet is created from a session and for a project. Without them
    // feuillePromotion_ stays null.
    if (projet && session) {
        boutons_.append(new BoutonDeRangee(Picto::dossierPlus, QStringLiteral("Ajouter au projet"),
                                           [this] { promotion_.definir(true); }, this));
        ligne->addWidget(boutons_.last(), 0, Qt::AlignVCenter);
        QPointer<Session> s(session);
        // The factory runs later than this constructor, hence the QPointer, which yields no sheet
        // if the session has gone by then. Project and text are copied into it, so a later
        // definirTexte on the copy button does not change what the sheet proposes.
        feuillePromotion_ = new FeuilleLiee(
            this, &promotion_, [this] { return promotion_.valeur(); }, [this] { promotion_.definir(false); },
            [s, projet = *projet, texte]() -> FeuilleDeDialogue* {
                return s ? PromotionSheet::creer(*s, projet, texte) : nullptr;
            });
    }
    // The test has to precede the move, which hands the function over to the button.
    if (ajouterALaNote) {
        boutons_.append(new BoutonDeRangee(Picto::carnet, QStringLiteral("Ajouter à la note"),
                                           std::move(ajouterALaNote), this));
        ligne->addWidget(boutons_.last(), 0, Qt::AlignVCenter);
    }
    // A target without a handler, or a handler without a target, gives no button. The target is
    // copied into the click handler, so it does not depend on the constructor's argument.
    if (signalement && signaler) {
        boutons_.append(new BoutonDeRangee(Picto::drapeau, QStringLiteral("Signaler cette réponse"),
                                           [cible = *signalement, signaler] { signaler(cible); }, this));
        ligne->addWidget(boutons_.last(), 0, Qt::AlignVCenter);
    }
    // Cost and carbon come together or not at all, so cout() and carbone() are either both null or
    // both set.
    if (empreinte) {
        const QString montant = Format::coutEur(empreinte->costEur);
        cout_ = chiffre(Picto::pieces, &Palette::encreAttenuee, 1, montant, QString(),
                        u"Coût de cette réponse : montant facturé, tours d'outils compris, remise de cache déduite."_qs,
                        u"Coût de cette réponse : "_qs + montant, this);
        const QString masse = Format::co2(empreinte->co2Grams);
        carbone_ = chiffre(Picto::feuille, &Palette::succesEncre, 0.8, masse, u"CO₂eq"_qs,
                           bulleDuCarbone(empreinte->co2Grams),
                           u"Empreinte carbone : "_qs + masse + u" équivalent CO₂"_qs, this);
        ligne->addWidget(separateur(this), 0, Qt::AlignVCenter);
        ligne->addWidget(cout_, 0, Qt::AlignVCenter);
        ligne->addWidget(separateur(this), 0, Qt::AlignVCenter);
        ligne->addWidget(carbone_, 0, Qt::AlignVCenter);
    }
    // Takes up the spare width on the right, which keeps the items packed to the left.
    ligne->addStretch(1);
}
