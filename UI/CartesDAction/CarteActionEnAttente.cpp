#include "UI/CartesDAction/CarteActionEnAttente.h"

#include "Core/API/API.h"
#include "Core/Issue.h"
#include "Plateforme/AnnoncesAuLecteur/AnnoncesAuLecteur.h"
#include "UI/CartesDAction/PiecesDeCarte.h"
#include "UI/Composants/Animateur.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/ReunionDeNote/ControlesDePropriete.h"
#include "UI/ReunionDeNote/FlowLayout.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <cmath>

namespace {

Texte* texteDeCarte(const QString& t, double taille, QFont::Weight poids, Role role, QWidget* parent,
                    bool enLignes = true) {
    auto* l = new Texte(t, Typographie::texte(taille, poids), role, parent);
    l->setWordWrap(enLignes);
    if (!enLignes)
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return l;
}

// Au plus deux lignes : au-delà, le texte est coupé (son nom accessible reste entier).
void surDeuxLignes(QLabel* l) {
    l->setMaximumHeight(int(std::ceil(2 * QFontMetricsF(l->font()).lineSpacing())) + 1);
    l->setAccessibleName(l->text());
}

// Une étiquette dans une fente de largeur fixe, qui passe à la ligne dedans.
QWidget* fente(QWidget* etiquette, int largeur, int descente) {
    auto* f = new QWidget(etiquette->parentWidget());
    f->setFixedWidth(largeur);
    auto* l = new QVBoxLayout(f);
    l->setContentsMargins(0, descente, 0, 0);
    l->addWidget(etiquette);
    return f;
}

void opacite(QWidget* w, double o) {
    if (o >= 1)
        return;
    auto* effet = new QGraphicsOpacityEffect(w);
    effet->setOpacity(o);
    w->setGraphicsEffect(effet);
}

// Le badge de catégorie : 40 × 40, arrondi de 13, son pictogramme au centre.
class BadgeDeCarteDAction final : public QWidget {
public:
    BadgeDeCarteDAction(std::optional<CategorieDAction> categorie, QWidget* parent)
        : QWidget(parent), categorie_(categorie) {
        setFixedSize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto [role, o] = LectureDeCarte::fondDeCategorie(categorie_);
        QPainterPath chemin;
        chemin.addRoundedRect(QRectF(rect()), 13, 13);
        p.fillPath(chemin, Theme::avecOpacite(Theme::couleur(role, this), o));
        PictoVue::dessiner(p, LectureDeCarte::pictogramme(categorie_), QPointF(11, 11), 18,
                           Theme::couleur(&Palette::encre, this));
    }

private:
    std::optional<CategorieDAction> categorie_;
};

// Le contenu d'un passage : un clic le bascule ou montre son bloc.
class ContenuDePassageCliquable final : public QWidget {
public:
    ContenuDePassageCliquable(std::function<void()> clic, QWidget* parent) : QWidget(parent), clic_(std::move(clic)) {
        if (clic_)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (clic_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            clic_();
    }

private:
    std::function<void()> clic_;
};

// Un fond arrondi derrière un contenu (avertissement, en-tête de note, éditeur).
class FondArrondiDeCarte final : public QWidget {
public:
    FondArrondiDeCarte(Role fond, double opacite, double rayon, std::optional<Role> bord, QWidget* parent)
        : QWidget(parent), fond_(fond), opacite_(opacite), rayon_(rayon), bord_(bord) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setBrush(Theme::avecOpacite(Theme::couleur(fond_, this), opacite_));
        p.setPen(bord_ ? QPen(Theme::couleur(*bord_, this), 1) : QPen(Qt::NoPen));
        p.drawRoundedRect(r, rayon_, rayon_);
    }

private:
    Role fond_;
    double opacite_;
    double rayon_;
    std::optional<Role> bord_;
};

// L'éditeur du texte d'un message : de 96 à 360 points, une ligne vide d'avance.
class EditeurDuMessageDeCarte final : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    QSize sizeHint() const override { return {QPlainTextEdit::sizeHint().width(), hauteurVoulue()}; }
    int hauteurVoulue() const {
        const QFontMetricsF m(font());
        const double lignes = document()->documentLayout()->documentSize().height() + 1;
        const double hauteur = lignes * (m.lineSpacing() + 3) + 16;
        return int(std::clamp(hauteur, 96.0, 360.0));
    }
};

}  // namespace

// ---- CarteActionEnAttente ----

CarteActionEnAttente::CarteActionEnAttente(ActionEnAttente action, MemoireDesCartes& memoire, LiensDesCartes liens,
                                           DecisionDeCarte::Decider decider, QWidget* parent)
    : QWidget(parent), action_(std::move(action)), memoire_(&memoire), liens_(std::move(liens)),
      decider_(std::move(decider)) {
    pile_ = new QVBoxLayout(this);
    pile_->setContentsMargins(0, 0, 0, 0);
    pile_->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(&memoire, &MemoireDesCartes::changee, this, &CarteActionEnAttente::suivreLaMemoire);
    reconstruire();
}

LectureDeCarte CarteActionEnAttente::lecture() const {
    return LectureDeCarte(action_, *memoire_, liens_.noteOuverte, bool(liens_.ouvrirNote));
}

bool CarteActionEnAttente::depliee() const {
    return memoire_ && !memoire_->repliees().contains(action_.id);
}

void CarteActionEnAttente::definirAction(ActionEnAttente action) {
    const QString avant = action_.status;
    action_ = std::move(action);
    if (action_.status != avant)
        if (const auto annonce = lecture().annonce(action_.status))
            Plateforme::AnnoncesAuLecteur::courantes().annoncer(*annonce);
    suivreLaMemoire();
}

void CarteActionEnAttente::definirLiens(LiensDesCartes liens) {
    liens_ = std::move(liens);
    suivreLaMemoire();
}

bool CarteActionEnAttente::trancher(bool approuve) {
    if (!memoire_)
        return false;
    return DecisionDeCarte::trancher(*memoire_, lecture(), approuve, depliee(), decider_);
}

QByteArray CarteActionEnAttente::empreinte() const {
    // Tout ce qui change la forme de la carte ; l'objet et le texte retouchés
    // n'y sont pas : ils se posent sur place.
    const QString& id = action_.id;
    QByteArray e = depliee() ? "|d" : "|r";
    e += memoire_->enCours().contains(id) ? "|v" : "|-";
    e += memoire_->nePlusDemander().contains(id) ? "|n" : "|-";
    e += memoire_->toutMontre().contains(id) ? "|t" : "|-";
    const SelectionDePassages selection = memoire_->selections().value(id);
    for (auto it = selection.choix.cbegin(); it != selection.choix.cend(); ++it)
        e += '|' + QByteArray::number(it.key()) + (it.value() ? '1' : '0');
    e += '|' + liens_.noteOuverte.value_or(QString()).toUtf8() + (liens_.ouvrirNote ? "o" : "") +
         (liens_.allerAuBloc ? "b" : "");
    return e;
}

void CarteActionEnAttente::suivreLaMemoire() {
    if (!memoire_)
        return;
    if (empreinte() != empreinte_ || !(action_ == actionDessinee_))
        reconstruire();
    else
        rafraichir();
}

void CarteActionEnAttente::rafraichir() {
    const LectureDeCarte l = lecture();
    if (titre_) {
        titre_->setText(l.titre());
        titre_->setAccessibleName(l.titre());
    }
    if (sousTitre_) {
        sousTitre_->setText(l.sousTitre().value_or(QString()));
        sousTitre_->setAccessibleName(sousTitre_->text());
    }
    for (const auto& b : approbations_)
        if (b)
            b->definirActif(l.peutAppliquer());
    setAccessibleName(l.titre());
}

void CarteActionEnAttente::reconstruire() {
    if (!memoire_)
        return;
    empreinte_ = empreinte();
    actionDessinee_ = action_;
    ++reconstructions_;
    // Le focus revient au même contrôle dans la carte refaite.
    QString focus;
    if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f))
        focus = f->objectName();
    approbations_.clear();
    titre_ = nullptr;
    sousTitre_ = nullptr;
    // Plier ou déplier une carte montrée fait glisser sa hauteur, sauf mouvement réduit.
    const int hauteurAvant = height();
    const bool ouverteAvant = ouverteDessinee_.value_or(false);
    delete sortant_.data();
    QPixmap partieSortante;
    if (ouverteAvant && isVisible() && !Theme::mouvementReduit() && !(depliee() && lecture().aUnCorps()))
        if (auto* d = contenu_ ? contenu_->findChild<QWidget*>(QStringLiteral("deplie")) : nullptr)
            partieSortante = d->grab();
    delete contenu_;
    contenu_ = new QWidget(this);
    auto* colonne = new QVBoxLayout(contenu_);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    const LectureDeCarte l = lecture();

    colonne->addWidget(entete(l));
    if (const auto erreur = l.erreurVisible()) {
        auto* ligne = new QWidget(contenu_);
        auto* r = new QHBoxLayout(ligne);
        r->setContentsMargins(16, 0, 16, 12);
        r->setSpacing(7);
        auto* picto = new PictoVue(Picto::alerte, 14, std::nullopt, std::nullopt, ligne);
        picto->definirRole(&Palette::destructif);
        r->addWidget(picto, 0, Qt::AlignTop);
        auto* t = texteDeCarte(*erreur, 12.5, QFont::Normal, &Palette::destructif, ligne);
        t->setTextInteractionFlags(Qt::TextSelectableByMouse);
        t->setObjectName(QStringLiteral("erreur"));
        r->addWidget(t, 1);
        ligne->setAccessibleName(*erreur);
        colonne->addWidget(ligne);
    }
    const bool ouverte = depliee() && l.aUnCorps();
    if (ouverte) {
        auto* deplie = new QWidget(contenu_);
        deplie->setObjectName(QStringLiteral("deplie"));
        auto* d = new QVBoxLayout(deplie);
        d->setContentsMargins(0, 0, 0, 0);
        d->setSpacing(0);
        if (const CorpsDeNote* note = l.corpsDeNote())
            d->addWidget(corpsDeNote(l, *note));
        else if (const CorpsDeMessage* message = l.corpsDeMessage())
            d->addWidget(corpsDeMessage(l, *message));
        else if (const auto* lignes = l.lignes(); lignes && !lignes->isEmpty())
            d->addWidget(corpsDeLignes(*lignes));
        d->addWidget(bas(l));
        colonne->addWidget(deplie);
        // Dépliée par l'utilisateur : la partie dépliée entre en fondu, sauf mouvement réduit.
        if (ouverteDessinee_ == false && !Theme::mouvementReduit()) {
            auto* effet = new QGraphicsOpacityEffect(deplie);
            effet->setOpacity(0);
            deplie->setGraphicsEffect(effet);
            auto* fondu = new Animateur(0, deplie);
            connect(fondu, &Animateur::change, deplie, [deplie, effet](double v) {
                if (v < 1)
                    effet->setOpacity(v);
                else
                    deplie->setGraphicsEffect(nullptr);
            });
            fondu->viser(1, dureeDuPli);
        }
    }
    const bool plieChange = ouverteDessinee_.has_value() && ouverteAvant != ouverte;
    ouverteDessinee_ = ouverte;
    setAccessibleName(l.titre());
    if (((plieChange && isVisible() && hauteurAvant > 0) || glissement_) && !Theme::mouvementReduit()) {
        glisser(glissement_ && !plieChange ? height() : hauteurAvant);
        if (glissement_ && !partieSortante.isNull())
            effacerEnGlissant(partieSortante);
    } else {
        if (glissement_)
            finirLeGlissement();
        pile_->addWidget(contenu_);
    }
    placerLesBoutons();
    if (!focus.isEmpty())
        if (auto* w = contenu_->findChild<QWidget*>(focus))
            w->setFocus(Qt::OtherFocusReason);
    updateGeometry();
    update();
}

QWidget* CarteActionEnAttente::entete(const LectureDeCarte& l) {
    const bool deplie = depliee();
    auto* tete = new QWidget(contenu_);
    auto* colonne = new QVBoxLayout(tete);
    colonne->setContentsMargins(16, 12, 16, 12);
    colonne->setSpacing(10);
    auto* rangee = new QWidget(tete);
    auto* r = new QHBoxLayout(rangee);
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(12);
    r->addWidget(new BadgeDeCarteDAction(l.carte().categorie, rangee));

    auto* titres = new QWidget(rangee);
    auto* t = new QVBoxLayout(titres);
    t->setContentsMargins(0, 0, 0, 0);
    t->setSpacing(2);
    auto* ligneDuTitre = new QHBoxLayout;
    ligneDuTitre->setSpacing(6);
    if (action_.status == u"failed") {
        auto* alerte = new PictoVue(Picto::alerte, 14, std::nullopt, std::nullopt, titres);
        alerte->definirRole(&Palette::destructif);
        ligneDuTitre->addWidget(alerte, 0, Qt::AlignVCenter);
    }
    titre_ = texteDeCarte(l.titre(), 15, QFont::DemiBold, &Palette::encre, titres, deplie);
    titre_->setObjectName(QStringLiteral("titre"));
    if (deplie)
        surDeuxLignes(titre_);
    ligneDuTitre->addWidget(titre_, 1);
    t->addLayout(ligneDuTitre);
    if (const auto sous = l.sousTitre(); sous && !sous->isEmpty()) {
        sousTitre_ = texteDeCarte(*sous, 13, QFont::Normal, &Palette::encreAttenuee, titres, deplie);
        if (deplie)
            surDeuxLignes(sousTitre_);
        t->addWidget(sousTitre_);
    }
    titres->setAccessibleName(l.titre() + (l.sousTitre() ? QStringLiteral(", ") + *l.sousTitre() : QString()));
    r->addWidget(titres, 1);

    if (!deplie && !l.enAttente())
        if (const auto libelle = action_.libelleEtat()) {
            auto* etat = new QHBoxLayout;
            etat->setSpacing(6);
            if (l.tourne())
                etat->addWidget(new Rouet(13, Theme::Nuance(&Palette::encreAttenuee), rangee));
            auto* e = texteDeCarte(*libelle, 12.5, QFont::DemiBold, l.couleurDeLEtat(), rangee);
            e->setWordWrap(false);
            e->setObjectName(QStringLiteral("etatCourt"));
            etat->addWidget(e);
            r->addLayout(etat);
        }
    if (l.aUnCorps()) {
        auto* repli = new DisqueDeChevron(deplie, 30, [this] {
            if (memoire_)
                memoire_->basculerRepli(action_.id);
        }, rangee);
        repli->setObjectName(QStringLiteral("repli"));
        r->addWidget(repli);
    }
    colonne->addWidget(rangee);
    rangeeDeTete_ = rangee;
    boutonsDeTete_ = nullptr;
    if (!deplie && l.enAttente()) {
        boutonsDeTete_ = boutons(l, true);
        colonne->addWidget(boutonsDeTete_, 0, Qt::AlignRight);
    }
    return tete;
}

QWidget* CarteActionEnAttente::boutons(const LectureDeCarte& l, bool replie) {
    auto* rangee = new QWidget(contenu_);
    auto* r = new QHBoxLayout(rangee);
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(8);
    const bool enVol = l.enCours();
    auto* refus = new BoutonFeuille(l.libelleDeRefus(), std::nullopt, AllureBoutonFeuille::secondaire, replie, true,
                                    false, [this] { trancher(false); }, rangee);
    refus->setObjectName(replie ? QStringLiteral("refusDeTete") : QStringLiteral("refus"));
    refus->setEnabled(!enVol);
    auto* approbation = new BoutonFeuille(
        l.verbe(replie), std::nullopt, l.carte().destructif ? AllureBoutonFeuille::destructif : AllureBoutonFeuille::principal,
        replie, l.peutAppliquer(), enVol, [this] { trancher(true); }, rangee);
    approbation->setObjectName(replie ? QStringLiteral("approbationDeTete") : QStringLiteral("approbation"));
    approbations_.append(approbation);
    r->addWidget(refus);
    r->addWidget(approbation);
    rangee->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return rangee;
}

void CarteActionEnAttente::placerLesBoutons() {
    // La première des deux dispositions qui tient : les boutons dans la rangée,
    // sinon dessous, au bord de fin.
    // La largeur dans les marges de 16 points de la carte.
    const int disponible = width() - 32;
    const auto poser = [disponible](QWidget* rangee, QWidget* boutons, QLayout* dessous, int largeurIdeale) {
        if (!rangee || !boutons)
            return;
        auto* r = static_cast<QBoxLayout*>(rangee->layout());
        const bool tient = disponible >= largeurIdeale;
        const bool dedans = r->indexOf(boutons) >= 0;
        if (tient == dedans)
            return;
        if (tient) {
            dessous->removeWidget(boutons);
            r->addWidget(boutons);
        } else {
            r->removeWidget(boutons);
            static_cast<QBoxLayout*>(dessous)->addWidget(boutons, 0, Qt::AlignRight);
        }
    };
    if (rangeeDeTete_ && boutonsDeTete_)
        poser(rangeeDeTete_, boutonsDeTete_, rangeeDeTete_->parentWidget()->layout(),
              40 + 12 + 180 + 12 + 30 + 12 + boutonsDeTete_->sizeHint().width());
    if (pied_ && gaucheDuPied_ && boutonsDuPied_) {
        auto* r = static_cast<QBoxLayout*>(pied_->layout());
        const bool tient = disponible >= 200 + 16 + boutonsDuPied_->sizeHint().width();
        r->setDirection(tient ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        r->setSpacing(tient ? 16 : 12);
        r->setAlignment(boutonsDuPied_, tient ? Qt::Alignment() : Qt::AlignRight);
    }
}

void CarteActionEnAttente::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placerLesBoutons();
    if (glissement_)
        contenu_->setGeometry(0, 0, width(), hauteurDuContenu());
}

int CarteActionEnAttente::hauteurDuContenu() const {
    const int h = contenu_->heightForWidth(width());
    return h >= 0 ? h : contenu_->sizeHint().height();
}

void CarteActionEnAttente::glisser(int depuis) {
    // Ease-out de la hauteur d'avant à celle du nouveau contenu, qui se pose
    // hors de la mise en page le temps du glissement.
    pile_->removeWidget(contenu_);
    contenu_->show();
    placerLesBoutons();
    const int cible = hauteurDuContenu();
    delete glissement_;
    glissement_ = nullptr;
    if (cible == depuis) {
        finirLeGlissement();
        pile_->addWidget(contenu_);
        return;
    }
    glissement_ = new Animateur(depuis, this);
    setFixedHeight(depuis);
    contenu_->setGeometry(0, 0, width(), cible);
    connect(glissement_, &Animateur::change, this, [this](double v) {
        if (glissement_->enMouvement()) {
            setFixedHeight(int(std::lround(v)));
            return;
        }
        finirLeGlissement();
        pile_->addWidget(contenu_);
    });
    glissement_->viser(cible, dureeDuPli);
}

void CarteActionEnAttente::effacerEnGlissant(const QPixmap& partie) {
    // Sous le nouveau contenu, coupée par la carte qui se resserre.
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("deplieSortant"));
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    image->setPixmap(partie);
    image->setGeometry(0, hauteurDuContenu(), width(), int(std::ceil(partie.height() / partie.devicePixelRatio())));
    auto* effet = new QGraphicsOpacityEffect(image);
    effet->setOpacity(1);
    image->setGraphicsEffect(effet);
    auto* fondu = new Animateur(1, image);
    connect(fondu, &Animateur::change, image, [image, effet, fondu](double v) {
        effet->setOpacity(v);
        if (!fondu->enMouvement())
            image->deleteLater();
    });
    fondu->viser(0, dureeDuPli);
    image->show();
    sortant_ = image;
}

void CarteActionEnAttente::finirLeGlissement() {
    if (glissement_) {
        glissement_->deleteLater();
        glissement_ = nullptr;
    }
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    updateGeometry();
}

QWidget* CarteActionEnAttente::corpsDeNote(const LectureDeCarte& l, const CorpsDeNote& corps) {
    auto* boite = new QWidget(contenu_);
    auto* c = new QVBoxLayout(boite);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(0);
    const QString id = action_.id;
    if (l.enTeteDeNote()) {
        auto* tete = new FondArrondiDeCarte(&Palette::fond, 1, 0, std::nullopt, boite);
        auto* r = new QHBoxLayout(tete);
        r->setContentsMargins(16, 10, 16, 10);
        r->setSpacing(12);
        if (const auto note = l.noteAOuvrir()) {
            auto* lien = new LienDeCarte(QStringLiteral("Ouvrir la note"), 13, QFont::DemiBold, &Palette::lien, false,
                                         [this, note = *note] {
                                             if (liens_.ouvrirNote)
                                                 liens_.ouvrirNote(note);
                                         },
                                         tete);
            lien->setObjectName(QStringLiteral("ouvrirLaNote"));
            r->addWidget(lien);
        }
        r->addStretch(1);
        if (l.toutSelectionnerVisible()) {
            auto* tout = new LienDeCarte(QStringLiteral("Tout sélectionner"), 13, QFont::DemiBold, &Palette::lien,
                                         false, [this] {
                                             if (memoire_)
                                                 memoire_->definirSelection(action_.id,
                                                                            lecture().apresToutSelectionner());
                                         },
                                         tete);
            tout->setObjectName(QStringLiteral("toutSelectionner"));
            tout->definirActif(l.toutSelectionnerActif());
            r->addWidget(tout);
        }
        c->addWidget(tete);
        if (!corps.passages.isEmpty())
            c->addWidget(new Separateur(boite));
    }
    const QList<PassageDeCarte> montres = l.passagesMontres();
    for (qsizetype i = 0; i < montres.size(); ++i) {
        if (i > 0)
            c->addWidget(new Separateur(boite));
        c->addWidget(passage(l, montres[i], corps));
    }
    if (const auto plus = l.lienAfficherPlus()) {
        auto* ligne = new QWidget(boite);
        auto* r = new QHBoxLayout(ligne);
        r->setContentsMargins(16, 12, 16, 12);
        auto* lien = new LienDeCarte(*plus, 13, QFont::DemiBold, &Palette::lien, false, [this] {
            if (memoire_)
                memoire_->montrerTout(action_.id);
        }, ligne);
        lien->setObjectName(QStringLiteral("afficherPlus"));
        r->addWidget(lien);
        r->addStretch(1);
        c->addWidget(ligne);
    }
    return boite;
}

QWidget* CarteActionEnAttente::passage(const LectureDeCarte& l, const PassageDeCarte& p, const CorpsDeNote& corps) {
    auto* rangee = new QWidget(contenu_);
    rangee->setObjectName(QStringLiteral("passage-") + QString::number(p.operation));
    auto* r = new QHBoxLayout(rangee);
    r->setContentsMargins(16, 12, 16, 12);
    r->setSpacing(12);
    const bool coche = l.choisi(p);
    const bool selectionnable = LectureDeCarte::selectionnable(p);
    const bool enVol = l.enCours();
    const auto basculer = [this, p] {
        if (memoire_ && !memoire_->enCours().contains(action_.id))
            memoire_->definirSelection(action_.id, lecture().apresBascule(p));
    };
    if (l.offreDesChoix()) {
        auto* boite = new CaseQuorel(coche, false, LectureDeCarte::libelleDeCase(p),
                                     Theme::couleur(&Palette::action, this), Theme::couleur(&Palette::surAction, this),
                                     true, basculer, rangee);
        boite->setObjectName(QStringLiteral("case-") + QString::number(p.operation));
        boite->setEnabled(selectionnable && !enVol);
        opacite(boite, selectionnable ? 1 : 0.45);
        // La case descend d'un point sous le haut de la rangée.
        auto* colonneDeCase = new QVBoxLayout;
        colonneDeCase->setContentsMargins(0, 1, 0, 0);
        colonneDeCase->addWidget(boite);
        colonneDeCase->addStretch(1);
        r->addLayout(colonneDeCase);
    }
    std::function<void()> clic;
    const bool versLeBloc = liens_.allerAuBloc && p.bloc;
    if (versLeBloc)
        clic = [this, bloc = *p.bloc] {
            if (liens_.allerAuBloc)
                liens_.allerAuBloc(bloc);
        };
    else if (l.offreDesChoix() && selectionnable)
        clic = basculer;
    auto* contenu = new ContenuDePassageCliquable(clic, rangee);
    if (versLeBloc) {
        contenu->setToolTip(QStringLiteral("Afficher ce passage dans la note"));
        contenu->setAccessibleDescription(QStringLiteral("Affiche ce passage dans la note"));
    }
    auto* c = new QVBoxLayout(contenu);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(5);
    if (p.remarque) {
        auto* ligne = new QHBoxLayout;
        ligne->setSpacing(6);
        auto* point = new FondArrondiDeCarte(&Palette::avertissement, 1, 3.5, std::nullopt, contenu);
        point->setFixedSize(7, 7);
        ligne->addWidget(point, 0, Qt::AlignVCenter);
        ligne->addWidget(texteDeCarte(*p.remarque, 12, QFont::DemiBold, &Palette::encreAttenuee, contenu), 1);
        c->addLayout(ligne);
    }
    if (p.lieu)
        c->addWidget(texteDeCarte(*p.lieu, 12, QFont::Normal, &Palette::encreAttenuee, contenu));
    if (p.changementDeForme && !p.changementDeForme->isEmpty())
        c->addWidget(texteDeCarte(*p.changementDeForme, 12, QFont::Normal, &Palette::encreAttenuee, contenu));
    if (p.message) {
        auto* ligne = new QHBoxLayout;
        ligne->setSpacing(6);
        auto* alerte = new PictoVue(Picto::alerte, 13, std::nullopt, std::nullopt, contenu);
        alerte->definirRole(&Palette::avertissementEncre);
        alerte->setObjectName(QStringLiteral("alerte"));
        auto* texte = texteDeCarte(*p.message, 12.5, QFont::Normal, &Palette::encre, contenu);
        texte->setObjectName(QStringLiteral("avertissement"));
        // Le pied du pictogramme sur la première ligne de base du texte.
        const int ecart = qRound(QFontMetricsF(texte->font()).ascent() - 13);
        const auto descendu = [](QWidget* w, int descente) {
            auto* l = new QVBoxLayout;
            l->setContentsMargins(0, std::max(0, descente), 0, 0);
            l->addWidget(w);
            l->addStretch(1);
            return l;
        };
        ligne->addLayout(descendu(alerte, ecart));
        ligne->addLayout(descendu(texte, -ecart), 1);
        c->addLayout(ligne);
    }
    for (const LigneDePassage& ligne : p.avant)
        c->addWidget(new LigneDeDiff(true, ligne, contenu));
    for (const LigneDePassage& ligne : p.apres)
        c->addWidget(new LigneDeDiff(false, ligne, contenu));
    if (p.suite)
        c->addWidget(texteDeCarte(*p.suite, 12, QFont::Normal, &Palette::encreTertiaire, contenu));
    if (!coche && selectionnable && !corps.mentionExclu.isEmpty() && l.offreDesChoix()) {
        auto* mention = texteDeCarte(corps.mentionExclu, 12, QFont::Normal, &Palette::encreTertiaire, contenu);
        mention->setObjectName(QStringLiteral("mention"));
        c->addWidget(mention);
    }
    opacite(contenu, coche ? 1 : 0.55);
    r->addWidget(contenu, 1);
    return rangee;
}

QWidget* CarteActionEnAttente::corpsDeMessage(const LectureDeCarte& l, const CorpsDeMessage& corps) {
    auto* boite = new QWidget(contenu_);
    auto* c = new QVBoxLayout(boite);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(0);
    const auto ligne = [&](const QString& libelle, bool haut, QWidget* contenu) {
        auto* rangee = new QWidget(boite);
        rangee->setObjectName(QStringLiteral("rangee-") + libelle);
        auto* r = new QHBoxLayout(rangee);
        r->setContentsMargins(16, 10, 16, 10);
        r->setSpacing(12);
        r->addWidget(fente(texteDeCarte(libelle, 13, QFont::Normal, &Palette::encreAttenuee, rangee), 56, haut ? 6 : 0),
                     0, haut ? Qt::AlignTop : Qt::AlignVCenter);
        if (contenu)
            r->addWidget(contenu, 1, haut ? Qt::AlignTop : Qt::AlignVCenter);
        else
            r->addStretch(1);
        c->addWidget(rangee);
    };
    const auto personnes = [&](const QList<PersonneDeMessage>& liste) -> QWidget* {
        if (liste.isEmpty())
            return nullptr;
        auto* w = new QWidget(boite);
        auto* flux = new FlowLayout(6, w);
        for (const PersonneDeMessage& p : liste)
            flux->addWidget(new PastilleDePersonne(p, w));
        return w;
    };
    if (corps.depuis && !corps.depuis->isEmpty()) {
        ligne(QStringLiteral("De"), false, texteDeCarte(*corps.depuis, 13, QFont::Normal, &Palette::encre, boite));
        c->addWidget(new Separateur(boite));
    }
    if (corps.aRepris)
        ligne(QStringLiteral("À"), false,
              texteDeCarte(*corps.aRepris, 13, QFont::Normal, &Palette::encreAttenuee, boite));
    else
        ligne(QStringLiteral("À"), true, personnes(corps.a));
    if (!corps.cc.isEmpty()) {
        c->addWidget(new Separateur(boite));
        ligne(QStringLiteral("Cc"), true, personnes(corps.cc));
    }
    if (!corps.cci.isEmpty()) {
        c->addWidget(new Separateur(boite));
        ligne(QStringLiteral("Cci"), true, personnes(corps.cci));
    }
    const bool enVol = l.enCours();
    if (l.rangeeObjet()) {
        c->addWidget(new Separateur(boite));
        QWidget* objet;
        if (l.objetModifiable()) {
            auto* champ = new QLineEdit(l.objetMontre(), boite);
            champ->setObjectName(QStringLiteral("objet"));
            champ->setPlaceholderText(QStringLiteral("Objet du message"));
            champ->setAccessibleName(QStringLiteral("Objet du message"));
            champ->setFrame(false);
            champ->setFont(Typographie::texte(14, QFont::DemiBold));
            champ->setEnabled(!enVol);
            Theme::suivrePalette(champ, [](QPalette& p, const QWidget* w) {
                p.setColor(QPalette::Text, Theme::couleur(&Palette::encre, w));
                p.setColor(QPalette::Base, Qt::transparent);
                p.setColor(QPalette::Highlight, Theme::avecOpacite(Theme::couleur(&Palette::lien, w), 0.3));
            });
            connect(champ, &QLineEdit::textEdited, this, [this, champ](const QString& v) {
                if (!memoire_ || memoire_->enCours().contains(action_.id))
                    return;
                const QString range = RetouchesDApprobation::objetSurUneLigne(v);
                memoire_->definirObjet(action_.id, range);
                if (range != v)
                    champ->setText(range);
            });
            objet = champ;
        } else if (corps.objetRepris) {
            objet = texteDeCarte(*corps.objetRepris, 13, QFont::Normal, &Palette::encreAttenuee, boite);
        } else {
            auto* t = texteDeCarte(corps.objet, 14, QFont::DemiBold, &Palette::encre, boite);
            t->setTextInteractionFlags(Qt::TextSelectableByMouse);
            objet = t;
        }
        ligne(QStringLiteral("Objet"), false, objet);
    }
    c->addWidget(new Separateur(boite));
    auto* zone = new QWidget(boite);
    auto* z = new QVBoxLayout(zone);
    z->setContentsMargins(16, 14, 16, 0);
    if (l.texteModifiable()) {
        auto* cadre = new FondArrondiDeCarte(&Palette::fond, 1, 12, &Palette::bordure, zone);
        auto* k = new QVBoxLayout(cadre);
        k->setContentsMargins(7, 4, 7, 4);
        auto* editeur = new EditeurDuMessageDeCarte(cadre);
        editeur->setObjectName(QStringLiteral("texte"));
        editeur->setAccessibleName(QStringLiteral("Texte du message"));
        editeur->setFrameShape(QFrame::NoFrame);
        editeur->setFont(Typographie::texte(14, QFont::Normal));
        editeur->setPlainText(l.texteMontre());
        editeur->setReadOnly(enVol);
        editeur->setEnabled(!enVol);
        editeur->viewport()->setAutoFillBackground(false);
        Theme::suivrePalette(editeur, [](QPalette& p, const QWidget* w) {
            p.setColor(QPalette::Text, Theme::couleur(&Palette::encre, w));
            p.setColor(QPalette::Base, Qt::transparent);
            p.setColor(QPalette::Highlight, Theme::avecOpacite(Theme::couleur(&Palette::lien, w), 0.3));
        });
        editeur->setFixedHeight(editeur->hauteurVoulue());
        connect(editeur, &QPlainTextEdit::textChanged, this, [this, editeur] {
            editeur->setFixedHeight(editeur->hauteurVoulue());
            if (!memoire_ || memoire_->enCours().contains(action_.id))
                return;
            const QString v = editeur->toPlainText();
            const QString borne = RetouchesDApprobation::borner(v, LectureDeCarte::limiteDuTexte);
            if (borne != v) {
                editeur->setPlainText(borne);
                editeur->moveCursor(QTextCursor::End);
                return;
            }
            memoire_->definirTexte(action_.id, borne);
        });
        k->addWidget(editeur);
        z->addWidget(cadre);
    } else {
        auto* t = texteDeCarte(corps.texte, 14, QFont::Normal, &Palette::encre, zone);
        t->definirInterligne(3);
        t->setTextInteractionFlags(Qt::TextSelectableByMouse);
        t->setObjectName(QStringLiteral("texteServi"));
        z->addWidget(t);
    }
    c->addWidget(zone);
    return boite;
}

QWidget* CarteActionEnAttente::corpsDeLignes(const QList<LigneDeCarte>& lignes) {
    auto* boite = new QWidget(contenu_);
    auto* c = new QVBoxLayout(boite);
    c->setContentsMargins(16, 2, 16, 2);
    c->setSpacing(0);
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        if (i > 0)
            c->addWidget(new Separateur(boite));
        auto* r = new QHBoxLayout;
        r->setContentsMargins(0, 10, 0, 10);
        r->setSpacing(12);
        r->addWidget(fente(texteDeCarte(lignes[i].libelle, 13, QFont::Normal, &Palette::encreAttenuee, boite), 96, 1),
                     0, Qt::AlignTop);
        auto* valeur = texteDeCarte(lignes[i].valeur, 14, QFont::Normal, &Palette::encre, boite);
        valeur->setTextInteractionFlags(Qt::TextSelectableByMouse);
        r->addWidget(valeur, 1, Qt::AlignTop);
        c->addLayout(r);
    }
    return boite;
}

QWidget* CarteActionEnAttente::bas(const LectureDeCarte& l) {
    auto* boite = new QWidget(contenu_);
    auto* c = new QVBoxLayout(boite);
    c->setContentsMargins(16, 14, 16, 14);
    c->setSpacing(12);
    pied_ = nullptr;
    gaucheDuPied_ = nullptr;
    boutonsDuPied_ = nullptr;
    if (const auto& avert = l.carte().avertissement; avert && !avert->isEmpty()) {
        auto* cadre = new FondArrondiDeCarte(&Palette::avertissement, 0.2, 12, std::nullopt, boite);
        auto* r = new QHBoxLayout(cadre);
        r->setContentsMargins(14, 11, 14, 11);
        r->setSpacing(9);
        auto* alerte = new PictoVue(Picto::alerte, 15, std::nullopt, std::nullopt, cadre);
        alerte->definirRole(&Palette::avertissementEncre);
        r->addWidget(alerte, 0, Qt::AlignTop);
        auto* t = texteDeCarte(*avert, 13, QFont::Normal, &Palette::encre, cadre);
        t->definirInterligne(2);
        t->setObjectName(QStringLiteral("avertissement"));
        r->addWidget(t, 1);
        c->addWidget(cadre);
    }
    if (const auto edition = l.lienDEdition()) {
        auto* r = new QHBoxLayout;
        r->addStretch(1);
        auto* lien = new LienDeCarte(edition->libelle, 13, QFont::DemiBold, &Palette::lien, false,
                                     [this, href = edition->href] { ouvrirEdition(href); }, boite);
        lien->setObjectName(QStringLiteral("edition"));
        r->addWidget(lien);
        c->addLayout(r);
    }
    if (l.enAttente()) {
        auto* pied = new QWidget(boite);
        auto* r = new QBoxLayout(QBoxLayout::LeftToRight, pied);
        r->setContentsMargins(0, 0, 0, 0);
        r->setSpacing(16);
        if (l.aGaucheDuPied()) {
            auto* gauche = new QWidget(pied);
            auto* g = new QVBoxLayout(gauche);
            g->setContentsMargins(0, 0, 0, 0);
            g->setSpacing(8);
            if (const auto& texte = l.carte().pied; texte && !texte->isEmpty())
                g->addWidget(texteDeCarte(*texte, 12.5, QFont::Normal, &Palette::encreAttenuee, gauche));
            if (const auto& texte = l.carte().nePlusDemander; texte && !texte->isEmpty()) {
                auto* rangee = new QHBoxLayout;
                rangee->setSpacing(6);
                const auto basculer = [this] {
                    if (memoire_)
                        memoire_->basculerNePlusDemander(action_.id);
                };
                auto* boiteACocher = new CaseQuorel(memoire_->nePlusDemander().contains(action_.id), false, *texte,
                                                    Theme::couleur(&Palette::action, this),
                                                    Theme::couleur(&Palette::surAction, this), true, basculer, gauche);
                boiteACocher->setObjectName(QStringLiteral("nePlusDemander"));
                boiteACocher->setEnabled(!l.enCours());
                rangee->addWidget(boiteACocher);
                auto* libelle = new LienDeCarte(*texte, 12.5, QFont::Normal, &Palette::encreAttenuee, false, basculer,
                                                gauche);
                libelle->setFocusPolicy(Qt::NoFocus);
                libelle->setAccessibleName(QString());
                libelle->setEnabled(!l.enCours());
                rangee->addWidget(libelle);
                rangee->addStretch(1);
                g->addLayout(rangee);
            }
            r->addWidget(gauche, 1);
            gaucheDuPied_ = gauche;
        } else {
            r->addStretch(1);
        }
        auto* lesBoutons = boutons(l, false);
        r->addWidget(lesBoutons, 0, Qt::AlignRight);
        boutonsDuPied_ = lesBoutons;
        pied_ = pied;
        c->addWidget(pied);
    } else if (const auto libelle = action_.libelleEtat()) {
        auto* etat = new QWidget(boite);
        auto* r = new QHBoxLayout(etat);
        r->setContentsMargins(0, 0, 0, 0);
        r->setSpacing(7);
        if (l.tourne()) {
            r->addWidget(new Rouet(14, Theme::couleur(&Palette::encreAttenuee, this), etat));
        } else if (action_.status == u"executed") {
            auto* coche = new PictoVue(Picto::coche, 14, std::nullopt, std::nullopt, etat);
            coche->definirRole(&Palette::succesEncre);
            r->addWidget(coche);
        }
        auto* t = texteDeCarte(*libelle, 12.5, QFont::DemiBold, l.couleurDeLEtat(), etat);
        t->setObjectName(QStringLiteral("etatComplet"));
        r->addWidget(t, 1);
        etat->setAccessibleName(*libelle);
        c->addWidget(etat);
    }
    return boite;
}

void CarteActionEnAttente::ouvrirEdition(const QString& href) {
    const QUrl base = API::baseConnue();
    const QUrl relative(href);
    if (!relative.isValid())
        return;
    const QUrl adresse = base.resolved(relative);
    if (adresse.isValid() && !adresse.isRelative())
        emit lienActive(adresse);
}

void CarteActionEnAttente::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(Theme::couleur(&Palette::carte, this));
    p.setPen(QPen(action_.status == u"failed"
                      ? Theme::avecOpacite(Theme::couleur(&Palette::destructif, this), 0.4)
                      : Theme::couleur(&Palette::bordure, this),
                  1));
    p.drawRoundedRect(r, 18, 18);
}

BoutonFeuille* CarteActionEnAttente::boutonDeRefus() const {
    for (const char* nom : {"refus", "refusDeTete"})
        if (auto* b = findChild<BoutonFeuille*>(QString::fromLatin1(nom)))
            return b;
    return nullptr;
}

BoutonFeuille* CarteActionEnAttente::boutonDApprobation() const {
    for (const char* nom : {"approbation", "approbationDeTete"})
        if (auto* b = findChild<BoutonFeuille*>(QString::fromLatin1(nom)))
            return b;
    return nullptr;
}

DisqueDeChevron* CarteActionEnAttente::boutonDeRepli() const {
    return findChild<DisqueDeChevron*>(QStringLiteral("repli"));
}

QString CarteActionEnAttente::titreMontre() const {
    return titre_ ? titre_->text() : QString();
}

// ---- PileActionsEnAttente ----

PileActionsEnAttente::PileActionsEnAttente(MemoireDesCartes& memoire, LiensDesCartes liens,
                                           std::function<QCoro::Task<>(ActionEnAttente, bool, RetouchesDApprobation)> decider,
                                           QWidget* parent)
    : QWidget(parent), memoire_(memoire), liens_(std::move(liens)), decider_(std::move(decider)) {
    pile_ = new QVBoxLayout(this);
    pile_->setContentsMargins(0, 0, 0, 0);
    pile_->setSpacing(10);
    suite_ = texteDeCarte(QString(), 13, QFont::Normal, &Palette::encreAttenuee, this);
    suite_->setContentsMargins(4, 0, 4, 0);
    suite_->setObjectName(QStringLiteral("suite"));
    suite_->hide();
    pile_->addWidget(suite_);
}

void PileActionsEnAttente::definirLiens(LiensDesCartes liens) {
    liens_ = std::move(liens);
    for (CarteActionEnAttente* c : std::as_const(cartes_))
        c->definirLiens(liens_);
}

void PileActionsEnAttente::definir(const QList<ActionEnAttente>& actions, const std::optional<QString>& suite) {
    QStringList ordre;
    QHash<QString, CarteActionEnAttente*> gardees;
    for (const ActionEnAttente& a : actions) {
        if (gardees.contains(a.id))
            continue;
        ordre << a.id;
        CarteActionEnAttente* carte = cartes_.take(a.id);
        if (carte) {
            carte->definirAction(a);
        } else {
            carte = new CarteActionEnAttente(a, memoire_, liens_, [this, id = a.id](bool approuve,
                                                                                     RetouchesDApprobation r)
                                                 -> QCoro::Task<> {
                // La carte peut partir pendant l'attente : on tranche l'action telle que servie au clic.
                const auto* c = cartes_.value(id);
                if (!c || !decider_)
                    co_return;
                ActionEnAttente action = c->lecture().action();
                co_await decider_(std::move(action), approuve, std::move(r));
            }, this);
            connect(carte, &CarteActionEnAttente::lienActive, this, &PileActionsEnAttente::lienActive);
        }
        gardees.insert(a.id, carte);
    }
    for (CarteActionEnAttente* c : std::as_const(cartes_))
        delete c;
    cartes_ = gardees;
    ordre_ = ordre;
    for (qsizetype i = 0; i < ordre.size(); ++i) {
        CarteActionEnAttente* c = cartes_.value(ordre[i]);
        if (pile_->indexOf(c) != i) {
            pile_->removeWidget(c);
            pile_->insertWidget(int(i), c);
        }
    }
    const bool avecSuite = suite && !suite->isEmpty();
    suite_->setText(suite.value_or(QString()));
    suite_->setVisible(avecSuite);
    setVisible(!ordre.isEmpty() || avecSuite);
}

// ---- ActionsDuFil ----

ActionsDuFil::ActionsDuFil(FilDeDiscussion& fil, LiensDesCartes liens, Decider decider, int espacement,
                           QWidget* parent)
    : QWidget(parent), fil_(&fil) {
    auto* c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(espacement);
    pile_ = new PileActionsEnAttente(fil.cartes(), std::move(liens), std::move(decider), this);
    resultats_ = new PileResultatsTaches([this](const QString& id) {
        if (fil_)
            fil_->fermerResultat(id);
    }, this);
    c->addWidget(pile_);
    c->addWidget(resultats_);
    connect(pile_, &PileActionsEnAttente::lienActive, this, &ActionsDuFil::lienActive);
    connect(resultats_, &PileResultatsTaches::lienActive, this, &ActionsDuFil::lienActive);
    for (auto signal : {&FilDeDiscussion::actionsChangees, &FilDeDiscussion::decideesIciChange,
                        &FilDeDiscussion::detailChange, &FilDeDiscussion::resultatsFermesChange})
        connect(&fil, signal, this, &ActionsDuFil::relire);
    relire();
}

void ActionsDuFil::definirLiens(LiensDesCartes liens) {
    pile_->definirLiens(std::move(liens));
}

void ActionsDuFil::relire() {
    if (!fil_)
        return;
    pile_->definir(fil_->cartesVisibles(), fil_->actions().suite);
    resultats_->definirResultats(fil_->tachesCreees());
    setVisible(!pile_->isHidden() || !resultats_->isHidden());
}
