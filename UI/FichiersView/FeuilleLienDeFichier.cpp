/*
 * Shows a file's public link and lets the user create, copy, extend or disable it. The model holds
 * the state: its signals rebuild the content, adjust the buttons during a write and open a
 * confirmation when one is requested. Buttons act on the model and change nothing on screen
 * themselves. Creating and extending both begin with creer(false); accepting the confirmation
 * calls creer(true).
 */
#include "UI/FichiersView/FeuilleLienDeFichier.h"

#include "Core/Issue.h"
#include "UI/Composants/BandeauToast.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QShowEvent>
#include <QtGui/QTextDocument>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

// The base class takes its content at construction, before the model and the loading area exist.
// This empty holder fills that place, and the constructor adds the loading area to its layout
// afterwards, so the layout must be there from the start.
QWidget* porteur() {
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    return w;
}

// L'adresse publique : du texte à sélectionner, sur toute la largeur, qui
// passe à la ligne autant qu'il faut, au milieu d'un mot s'il le faut (une
// adresse n'a guère d'espace où se replier).
class AdresseDuLien final : public QTextEdit {
public:
    AdresseDuLien(const QString& adresse, QWidget* parent) : QTextEdit(parent) {
        setReadOnly(true);
        setTabChangesFocus(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setFont(Typographie::texte(13, QFont::Normal));
        document()->setDocumentMargin(0);
        setPlainText(adresse);
        setAccessibleName(adresse);
        viewport()->setAutoFillBackground(false);
        Theme::suivrePalette(this, [](QPalette& p, const QWidget* w) {
            p.setColor(QPalette::Text, Theme::couleur(&Palette::encre, w));
            p.setColor(QPalette::Base, Qt::transparent);
        });
        QSizePolicy politique(QSizePolicy::Expanding, QSizePolicy::Preferred);
        politique.setHeightForWidth(true);
        setSizePolicy(politique);
    }
    QString texte() const { return toPlainText(); }
    bool hasHeightForWidth() const override { return true; }
    // Measures on a copy, so that asking for a height does not lay out the displayed text again.
    // The wrap mode is given to the copy so that its lines break in the same places. The width
    // stays at 1 or more because a negative text width means no wrapping, and the height is
    // rounded up (33.2 gives 34) since no scroll bar could reveal a clipped last line.
    int heightForWidth(int largeur) const override {
        const std::unique_ptr<QTextDocument> d(document()->clone());
        d->setDefaultTextOption(document()->defaultTextOption());
        d->setTextWidth(std::max(1, largeur));
        return int(std::ceil(d->size().height()));
    }
    // Before the first layout the width may be 0; 240 then stands in for it.
    QSize sizeHint() const override { return {240, heightForWidth(width() > 0 ? width() : 240)}; }
    // The width may shrink to 1, but the minimum height is that of the whole wrapped address.
    QSize minimumSizeHint() const override { return {1, heightForWidth(width() > 0 ? width() : 240)}; }

protected:
    // Both size hints depend on the current width, so the parent layout has to ask for them again
    // after a resize.
    void resizeEvent(QResizeEvent* e) override {
        QTextEdit::resizeEvent(e);
        updateGeometry();
    }
};

}  // namespace

// The base is initialised before modele_. That lets it read the file name before the file is moved
// into the model, but it also means the confirm action, which reads modele_, must not run while
// the base is being built.
FeuilleLienDeFichier::FeuilleLienDeFichier(Session& session, GeneratedFile fichier, QWidget* parent)
    : FeuilleQuorel(titre, fichier.filename, std::nullopt, nullptr, std::nullopt, nullptr,
                    ConfirmationDeFeuille{.titre = QStringLiteral("Créer le lien"),
                                          .action =
                                              [this] {
                                                  if (modele_)
                                                      lancerEnFond(modele_->creer(false));
                                              }},
                    TailleDeFeuille::moyenne, true, Detentes{Detente::moyenne(), Detente::grande()}, porteur(), parent),
      modele_(new LienDeFichierModele(session, std::move(fichier), this)) {
    setObjectName(QStringLiteral("FeuilleLienDeFichier"));
    QPointer<LienDeFichierModele> m(modele_);
    charge_ = new ChargeDe<VueLienDeFichier>(
        1,
        [m]() -> QCoro::Task<> {
            if (m)
                co_await m->charger();
        },
        [this](const VueLienDeFichier& v) { return contenuDe(v); }, contenu());
    contenu()->layout()->addWidget(charge_);
    new BandeauToast(8, this);
    // The state goes first: buttons that contenuDe builds on the way then receive the current
    // writing state from suivreLEcriture.
    connect(modele_, &LienDeFichierModele::etatChange, this, [this] {
        charge_->definirEtat(modele_->etat());
        suivreLEcriture();
    });
    connect(modele_, &LienDeFichierModele::enEcritureChange, this, &FeuilleLienDeFichier::suivreLEcriture);
    connect(modele_, &LienDeFichierModele::aConfirmerChange, this, &FeuilleLienDeFichier::suivreLaConfirmation);
    // The signals report later changes; the state the model already has must be passed on by hand.
    charge_->definirEtat(modele_->etat());
    suivreLEcriture();
}

// Loads on the first show that the program itself causes. Spontaneous shows come from the window
// system, for example when a minimised window is restored, and the flag stops later shows from
// loading again.
void FeuilleLienDeFichier::showEvent(QShowEvent* e) {
    FeuilleQuorel::showEvent(e);
    if (!charge_Lance_ && !e->spontaneous()) {
        charge_Lance_ = true;
        lancerEnFond(modele_->charger());
    }
}

// Builds the content for one served state: a lone note when the model has no address, otherwise
// the address card and its actions. The button pointers are cleared first because the note has no
// buttons, and suivreLEcriture must not reach those of the previous content.
QWidget* FeuilleLienDeFichier::contenuDe(const VueLienDeFichier& v) {
    copier_ = prolonger_ = desactiver_ = nullptr;
    const std::optional<QString> adresse = modele_->adresse();
    if (!adresse) {
        auto* note = new NoteDeFeuille(LienDeFichierModele::note(v).value_or(QString()));
        note->setObjectName(QStringLiteral("note"));
        return note;
    }
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(16);
    auto* carte = new CarteDeFeuille(12.0, std::nullopt, w);
    auto* texte = new AdresseDuLien(*adresse, carte);
    texte->setObjectName(QStringLiteral("adresse"));
    carte->ajouter(texte);
    l->addWidget(carte);

    // The callbacks hold the model weakly and the address by value, so they depend neither on this
    // sheet nor on the view v that built them.
    QPointer<LienDeFichierModele> m(modele_);
    const QString url = *adresse;
    auto* rangee1 = new QHBoxLayout;
    rangee1->setSpacing(8);
    copier_ = new BoutonFeuille(
        QStringLiteral("Copier"), Picto::copier, AllureBoutonFeuille::secondaire, true, true, false,
        [m, url] {
            if (m)
                m->copier(url);
        },
        w);
    rangee1->addWidget(copier_);
    rangee1->addStretch(1);
    l->addLayout(rangee1);
    if (v.echeance && !v.echeance->isEmpty()) {
        auto* e = new Texte(*v.echeance, Typographie::texte(13, QFont::DemiBold), &Palette::encre, w);
        e->setObjectName(QStringLiteral("echeance"));
        e->setWordWrap(true);
        l->addWidget(e);
    }
    if (!v.avertissement.isEmpty()) {
        auto* n = new NoteDeFeuille(v.avertissement, w);
        n->setObjectName(QStringLiteral("avertissement"));
        l->addWidget(n);
    }
    auto* rangee2 = new QHBoxLayout;
    rangee2->setSpacing(8);
    prolonger_ = new BoutonFeuille(
        QStringLiteral("Prolonger de 30 jours"), Picto::rotation, AllureBoutonFeuille::secondaire, true, true, false,
        [m] {
            if (m)
                lancerEnFond(m->creer(false));
        },
        w);
    desactiver_ = new BoutonFeuille(
        QStringLiteral("Désactiver le lien"), Picto::delier, AllureBoutonFeuille::secondaireDestructif, true, true,
        false,
        [m] {
            if (m)
                lancerEnFond(m->desactiver());
        },
        w);
    rangee2->addWidget(prolonger_);
    rangee2->addWidget(desactiver_);
    rangee2->addStretch(1);
    l->addLayout(rangee2);
    return w;
}

// Puts the model's writing state on the footer and on the two buttons that write. Copying is left
// out, as it does not alter the link. Either button may be null when no link is shown.
void FeuilleLienDeFichier::suivreLEcriture() {
    const bool e = modele_->enEcriture();
    if (PiedDeFeuille* p = pied()) {
        p->setVisible(modele_->offreLaCreation());
        p->definirActive(!e);
        p->definirEnCours(e);
    }
    for (BoutonFeuille* b : {prolonger_.data(), desactiver_.data()})
        if (b)
            b->definirActif(!e);
}

// Turns a request held by the model into a dialog. An absent request ends here, so the signal may
// also announce that it was cleared.
void FeuilleLienDeFichier::suivreLaConfirmation() {
    // This is a reference into the model, so the dialog has to take its texts before
    // oublierLaConfirmation is called below.
    const auto& d = modele_->aConfirmer();
    if (!d)
        return;
    QPointer<LienDeFichierModele> m(modele_);
    auto* dialogue = new ConfirmationQuorel(d->confirmation.titre, d->confirmation.description, d->confirmation.action,
                                            false, QStringLiteral("Annuler"), std::nullopt, [m] {
                                                if (m)
                                                    lancerEnFond(m->creer(true));
                                            });
    // La demande est montrée : la suivante en ouvrira une autre.
    modele_->oublierLaConfirmation();
    dialogue->presenter(this);
}
