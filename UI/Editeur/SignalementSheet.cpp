/*
 * Presents a report form driven by a SignalementDeNote that the sheet adopts. The first display
 * starts the load; after that, the model's change signal calls actualiser(), which refreshes the
 * widgets from the model's state. Input flows the other way, with the text, the chosen reason and
 * the send action all passed to the model. A successful send closes the sheet.
 */
#include "UI/Editeur/SignalementSheet.h"

#include "Core/Diagnostics/Signalement.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/Editeur/ContenuDeFeuille.h"
#include "UI/RapportDErreurView/RapportDErreurView.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

// `signalement` must not be null: its titles are read to build the base class, before signalement_
// is set. The action lambda captures just `this` and reads the member when it is invoked.
SignalementSheet::SignalementSheet(SignalementDeNote* signalement, QWidget* parent)
    : FeuilleQuorel(signalement->titre(), signalement->sousTitre(), std::nullopt, nullptr,
                    signalement->actionTitre(), [this] { envoyer(); }, std::nullopt, TailleDeFeuille::etroite, true,
                    Detentes{Detente::grande()}, contenuDeFeuille(), parent),
      signalement_(signalement) {
    signalement_->setParent(this);
    auto* pile = static_cast<QVBoxLayout*>(contenu()->layout());
    rouet_ = new Rouet(16, &Palette::encreAttenuee, contenu());
    rouet_->setAccessibleName(QStringLiteral("Chargement"));
    auto* liste = new QWidget(contenu());
    motifs_ = new QVBoxLayout(liste);
    motifs_->setContentsMargins(0, 0, 0, 0);
    motifs_->setSpacing(0);
    commentaire_ = new SaisieDeFeuille(QString(), QString(), SaisieDeFeuille::Lignes{4, 8}, std::nullopt, false,
                                       TypeDeClavier::defaut, Capitalisation::sentences, false, {});
    commentaire_->setObjectName(QStringLiteral("precisions"));
    champ_ = new ChampFeuille(QStringLiteral("Précisions"), true, std::nullopt, 0,
                              int(Signalement::borneDuCommentaire), std::nullopt, commentaire_, contenu());
    avertissement_ = new Texte(QString(), Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee, contenu());
    avertissement_->definirInterligne(3);
    avertissement_->setWordWrap(true);
    erreur_ = new MessageErreur(QString(), contenu());
    pile->addWidget(rouet_, 0, Qt::AlignHCenter);
    pile->addWidget(liste);
    pile->addWidget(champ_);
    pile->addWidget(avertissement_);
    pile->addWidget(erreur_);
    pile->addStretch(1);
    // Les précisions sont bornées en unités UTF-16 ; le compteur compte les points de code.
    connect(commentaire_, &SaisieDeFeuille::texteChange, this, [this](const QString& t) {
        // The model returns the text it keeps. The field is rewritten only when that differs from
        // what was typed, which leaves ordinary typing undisturbed.
        const QString garde = signalement_->definirTexte(t);
        if (garde != t)
            commentaire_->definirTexte(garde);
        // An emoji outside the basic plane takes two UTF-16 units but one code point, so it adds 1
        // to the counter.
        champ_->definirCompte(int(garde.toUcs4().size()));
    });
    connect(signalement_, &SignalementDeNote::change, this, &SignalementSheet::actualiser);
    // No change signal has been received yet, so this call sets the initial state of the widgets.
    actualiser();
}

Texte* SignalementSheet::erreur() const {
    return erreur_->texte();
}

void SignalementSheet::envoyer() {
    // The guarded pointer is passed as a parameter because parameters are copied into the
    // coroutine's frame. A capture would live in the temporary lambda, which is gone once this
    // statement ends, while the coroutine may still be suspended.
    QPointer<SignalementSheet> moi(this);
    [](QPointer<SignalementSheet> f) -> QCoro::Task<> {
        const bool fait = co_await f->signalement_->envoyer();
        // The sheet may have been destroyed during the wait, so the pointer is tested before use.
        // When the send does not succeed, the sheet stays open.
        if (f && fait)
            f->fermer();
    }(moi);
}

void SignalementSheet::showEvent(QShowEvent* e) {
    FeuilleQuorel::showEvent(e);
    // A widget can be shown several times; the flag keeps the load to the first.
    if (charge_)
        return;
    charge_ = true;
    signalement_->charger();
}

void SignalementSheet::actualiser() {
    const auto& vue = signalement_->vue();
    // The spinner shows while there is neither a view nor an error, so a failed load stops it and
    // leaves the message.
    rouet_->setVisible(!vue && !signalement_->erreur());
    champ_->setVisible(vue.has_value());
    avertissement_->setVisible(vue && !vue->avertissement.isEmpty());
    // An empty layout means the reasons were not built yet. Later calls skip this block, so the
    // list and the warning text are set once.
    if (vue && !motifs_->count()) {
        // Les motifs se posent une fois servis ; un choix les coche ensuite sur place.
        QList<std::pair<QString, QString>> motifs;
        for (const auto& m : vue->motifs)
            motifs.append({m.id, m.libelle});
        // The callback holds a guarded pointer, so a choice made after the model is gone does
        // nothing.
        QPointer<SignalementDeNote> s(signalement_);
        auto* groupe = RapportDErreurSheet::listeDeChoix(QStringLiteral("Motif"), motifs, signalement_->motif(),
                                                         QStringLiteral("motif:"), [s](const QString& id) {
                                                             if (s)
                                                                 s->choisir(id);
                                                         });
        motifs_->addWidget(groupe);
        groupe->show();
        avertissement_->setText(vue->avertissement);
        Feuilles::ordonnerLaTabulation(contenu());
    }
    // Also runs right after the list is built, and on each later change, so the mark follows the
    // model's choice rather than the click itself.
    if (auto* groupe = motifs_->count() ? motifs_->itemAt(0)->widget() : nullptr)
        RapportDErreurSheet::marquerLeChoix(groupe, signalement_->motif());
    entete()->definirSousTitre(signalement_->sousTitre());
    // Without an error the text is emptied as well as hidden, so no old message remains in the
    // widget.
    erreur_->texte()->setText(signalement_->erreur().value_or(QString()));
    erreur_->setVisible(signalement_->erreur().has_value());
    if (auto* envoyer = boutonAction()) {
        envoyer->setText(signalement_->actionTitre());
        // The label can change length with the state, so the layout is asked to reread the
        // button's size.
        envoyer->updateGeometry();
        envoyer->definirEnCours(signalement_->enCours());
        envoyer->setEnabled(signalement_->peutEnvoyer());
    }
}
