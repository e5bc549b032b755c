/*
 * Shows the option that names the speakers, with the state of the accessibility permission beneath
 * it. Each change signal from the model leads to one redraw that treats its parts differently: the
 * switch is kept and updated in place, while the block below it is thrown away and built again.
 * The permission can change outside the application, so the model is also told when the view
 * appears and when the application becomes active again. The texts are free functions, separate
 * from the widget that lays them out.
 */
#include "UI/ReglageQuiParleVue/ReglageQuiParleVue.h"

#include "Core/Issue.h"
#include "Core/QuiParle/AccordQuiParle.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/Texte.h"
#include "UI/Typographie.h"

#include <QtGui/QGuiApplication>
#include <QtWidgets/QVBoxLayout>

using Accord = ReglageQuiParleModele::Accord;

QString TextesDuReglageQuiParle::note() {
    return QStringLiteral(
        "Pendant un enregistrement, les noms affichés par l'application de visio et le titre de la réunion sont lus "
        "dans ses fenêtres, sur cet ordinateur. Aucune image de l'écran n'est prise. Les noms lus partent sur les "
        "serveurs de Quorel, en UE : pendant l'enregistrement, pour s'afficher en direct, sans y être conservés, puis "
        "avec la transcription. Le titre lu ne part qu'avec la transcription.");
}

QStringList TextesDuReglageQuiParle::paragraphes(Accord accord) {
    // The cases have no default, and the return after the switch covers a value outside the
    // enumerators. An empty list is a meaningful answer: the view then draws no block at all.
    switch (accord) {
        case Accord::enDemande:
        case Accord::inconnu:
            return {};
        case Accord::accorde:
            return {QStringLiteral("Autorisation accordée. Un nom lu est marqué « lu à l'écran » et reste modifiable.")};
        case Accord::aAccorder:
            return {QStringLiteral("Dans les Paramètres, Accessibilité, activez l'accessibilité du bureau (les "
                                   "technologies d'assistance), puis revenez dans Quorel."),
                    QStringLiteral("Si l'accessibilité est déjà activée et que l'autorisation manque toujours, "
                                   "désactivez-la, puis activez-la de nouveau."),
                    QStringLiteral("Le bureau présente cette autorisation comme l'accès aux fonctions "
                                   "d'accessibilité. Quorel s'en sert pour lire les fenêtres de la visio, pendant un "
                                   "enregistrement : les noms, le titre de la réunion et, avec les fonctionnalités en "
                                   "bêta, leur structure. Dans un navigateur ou dans Teams, l'option d'accessibilité "
                                   "de l'application est activée le temps de la lecture, puis rendue.")};
        case Accord::injoignable:
            return {QStringLiteral("Noms indisponibles : la lecture n'a pas pu démarrer sur cet ordinateur.")};
    }
    return {};
}

ReglageQuiParleVue::ReglageQuiParleVue(Session& session, ReglageQuiParleModele::LectureDeLAutorisation lecture,
                                       QWidget* parent)
    : QWidget(parent), modele_(new ReglageQuiParleModele(session, std::move(lecture), this)) {
    setObjectName(QStringLiteral("reglageQuiParle"));
    // Parmi les rangées d'une carte : jamais plus haute que son contenu.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    pile_ = new QVBoxLayout(this);
    pile_->setContentsMargins(0, 0, 0, 0);
    pile_->setSpacing(0);
    // Connected before the first redraw below, so later changes of the model reach the view; that
    // first call draws whatever the model already knows, without waiting for a signal.
    connect(modele_, &ReglageQuiParleModele::change, this, &ReglageQuiParleVue::reconstruire);
    // Revenu des Paramètres : l'état se relit tout de suite.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        // Only the return to the active state counts; leaving the application triggers nothing.
        // The view is the context of the connection, which therefore ends with it.
        if (s == Qt::ApplicationActive)
            modele_->applicationActivee();
    });
    reconstruire();
}

void ReglageQuiParleVue::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    lancerEnFond(modele_->apparaitre());
}

void ReglageQuiParleVue::reconstruire() {
    const bool visible = modele_->visible();
    // When the option cannot be shown, the whole column goes, switch included. Hiding and
    // detaching take effect at once, while destruction waits for the event loop. Both pointers
    // must be cleared here, because the code below reads a null bascule_ as the order to create
    // the switch again.
    if (!visible) {
        while (QLayoutItem* item = pile_->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                w->hide();
                w->setParent(nullptr);
                w->deleteLater();
            }
            delete item;
        }
        bascule_ = nullptr;
        etat_ = nullptr;
        return;
    }
    // L'interrupteur vit d'un état à l'autre : le focus reste dessus.
    if (!bascule_) {
        // Reached on the first visible pass, or on the first one after the column was emptied. The
        // separator and the switch therefore enter an empty layout and stay above the state block,
        // which is appended later.
        pile_->addWidget(new Separateur(this));
        QPointer<ReglageQuiParleModele> modele(modele_);
        bascule_ = new LigneBascule(Picto::personnes, QStringLiteral("Nommer les personnes qui parlent"),
                                    TextesDuReglageQuiParle::note(), modele_->actif(),
                                    [modele](bool v) {
                                        if (modele)
                                            modele->basculer(v);
                                    },
                                    this);
        bascule_->setObjectName(QStringLiteral("quiParle"));
        pile_->addWidget(bascule_);
    }
    bascule_->definirActif(modele_->actif());
    // The old block takes its paragraphs and its settings row with it, since they are its
    // children. Removing it from the layout first leaves just the separator and the switch in the
    // column.
    if (etat_) {
        pile_->removeWidget(etat_);
        etat_->hide();
        etat_->setParent(nullptr);
        etat_->deleteLater();
        etat_ = nullptr;
    }
    // Switched off, the list is empty whatever the permission. Switched on, aAccorder gives three
    // paragraphs followed by the row that opens the settings, accorde gives one paragraph, and
    // enDemande gives none, so the function stops before creating the block.
    const QStringList paragraphes =
        modele_->actif() ? TextesDuReglageQuiParle::paragraphes(modele_->accord()) : QStringList();
    if (paragraphes.isEmpty())
        return;
    etat_ = new QWidget(this);
    etat_->setObjectName(QStringLiteral("etatDeLAccord"));
    auto* l = new QVBoxLayout(etat_);
    l->setContentsMargins(14, 10, 14, 10);
    l->setSpacing(8);
    for (const QString& p : paragraphes) {
        auto* t = new Texte(p, Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee, etat_);
        t->setWordWrap(true);
        l->addWidget(t);
    }
    pile_->addWidget(etat_);
    if (modele_->accord() == Accord::aAccorder) {
        auto* ouvrir = new LigneNavigation(Picto::lienExterne, QStringLiteral("Ouvrir les Paramètres"), std::nullopt,
                                           false, false, [] { AccordQuiParle::ouvrirLePanneau(); }, etat_);
        ouvrir->setObjectName(QStringLiteral("ouvrirLesParametres"));
        l->addWidget(ouvrir);
    }
}
