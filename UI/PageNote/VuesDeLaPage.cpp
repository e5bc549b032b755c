#include "VuesDeLaPage.h"

#include "Core/Editeur/TransportCollabServi.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/NotesCollab/Commentaires.h"
#include "Core/PageNote/PageNoteModele.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Composants/VueMarkdown.h"
#include "UI/EditeurBlocs/MarquesDePartage.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

// ---- BoutonPicto ----

BoutonPicto::BoutonPicto(Picto picto, double taille, QString libelle, QWidget* parent)
    : QAbstractButton(parent), picto_(picto), taille_(taille) {
    setAccessibleName(libelle);
    setToolTip(libelle);
    setFocusPolicy(Qt::TabFocus);
    BoutonNu::habiller(this);
}

QSize BoutonPicto::sizeHint() const {
    const int c = int(std::ceil(taille_ + 10));
    return {c, c};
}

void BoutonPicto::enterEvent(QEnterEvent*) {
    survole_ = true;
    update();
}

void BoutonPicto::leaveEvent(QEvent*) {
    survole_ = false;
    update();
}

void BoutonPicto::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if ((survole_ || hasFocus()) && isEnabled()) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::couleur(&Palette::neutreSurvol, this));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
    QColor c = Theme::couleur(&Palette::encre, this);
    if (!isEnabled())
        c = Theme::avecOpacite(c, 0.3);
    else if (isDown())
        c = Theme::avecOpacite(c, 0.62);
    const QPointF origine((width() - taille_) / 2, (height() - taille_) / 2);
    PictoVue::dessiner(p, picto_, origine, taille_, c, 1.6);
}

// ---- BarreDeRechercheDeNote ----

BarreDeRechercheDeNote::BarreDeRechercheDeNote(PageNoteModele* modele, QWidget* parent)
    : QWidget(parent), modele_(modele) {
    setObjectName(QStringLiteral("barreDeRecherche"));
    setFixedHeight(34);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(10, 0, 10, 0);
    l->setSpacing(8);
    auto* loupe = new PictoVue(Picto::loupe, 13, std::nullopt, std::nullopt, this);
    loupe->definirRole(&Palette::encreTertiaire);
    l->addWidget(loupe, 0, Qt::AlignVCenter);
    champ_ = new QLineEdit(this);
    champ_->setPlaceholderText(invite);
    champ_->setAccessibleName(invite);
    champ_->setFrame(false);
    champ_->setFont(Typographie::texte(13, QFont::Normal));
    champ_->setFixedWidth(160);
    champ_->setAttribute(Qt::WA_MacShowFocusRect, false);
    Theme::suivrePalette(champ_, [](QPalette& pal, const QWidget* vue) {
        pal.setColor(QPalette::Base, Qt::transparent);
        pal.setColor(QPalette::Text, Theme::couleur(&Palette::encre, vue));
        pal.setColor(QPalette::PlaceholderText, Theme::couleur(&Palette::encreTertiaire, vue));
    });
    champ_->installEventFilter(this);
    l->addWidget(champ_, 0, Qt::AlignVCenter);
    // Qt 6.4 ne sait pas demander les chiffres tabulaires : le compteur garde ceux de la police.
    compteur_ = new Texte(QString(), Typographie::texte(12, QFont::Normal), &Palette::encreTertiaire, this);
    compteur_->setObjectName(QStringLiteral("compteurRecherche"));
    compteur_->setWordWrap(false);
    l->addWidget(compteur_, 0, Qt::AlignVCenter);
    precedent_ = new BoutonPicto(Picto::chevronHaut, 11, QStringLiteral("Résultat précédent"), this);
    suivant_ = new BoutonPicto(Picto::chevronBas, 11, QStringLiteral("Résultat suivant"), this);
    l->addWidget(precedent_, 0, Qt::AlignVCenter);
    l->addWidget(suivant_, 0, Qt::AlignVCenter);
    auto* filet = new QWidget(this);
    filet->setFixedSize(1, 16);
    filet->setAutoFillBackground(true);
    Theme::suivrePalette(filet, [](QPalette& pal, const QWidget* vue) {
        pal.setColor(QPalette::Window, Theme::couleur(&Palette::separateur, vue));
    });
    l->addWidget(filet, 0, Qt::AlignVCenter);
    fermer_ = new BoutonPicto(Picto::croix, 11, QStringLiteral("Fermer la recherche"), this);
    l->addWidget(fermer_, 0, Qt::AlignVCenter);

    connect(champ_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (modele_)
            modele_->changerRequete(t);
    });
    connect(precedent_, &QAbstractButton::clicked, this, [this] {
        if (modele_)
            modele_->chercher(QStringLiteral("precedent"));
    });
    connect(suivant_, &QAbstractButton::clicked, this, [this] {
        if (modele_)
            modele_->chercher(QStringLiteral("suivant"));
    });
    connect(fermer_, &QAbstractButton::clicked, this, [this] {
        if (modele_)
            modele_->fermerRecherche();
    });
    suivre();
}

void BarreDeRechercheDeNote::suivre() {
    if (!modele_)
        return;
    if (champ_->text() != modele_->requeteRecherche())
        champ_->setText(modele_->requeteRecherche());
    compteur_->setText(modele_->compteurRecherche());
    compteur_->setVisible(!compteur_->text().isEmpty());
    precedent_->setEnabled(modele_->flechesActives());
    suivant_->setEnabled(modele_->flechesActives());
    adjustSize();
}

bool BarreDeRechercheDeNote::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == champ_ && evenement->type() == QEvent::KeyPress && modele_) {
        auto* touche = static_cast<QKeyEvent*>(evenement);
        if (touche->key() == Qt::Key_Return || touche->key() == Qt::Key_Enter) {
            const bool maj = touche->modifiers().testFlag(Qt::ShiftModifier);
            modele_->chercher(maj ? QStringLiteral("precedent") : QStringLiteral("suivant"));
            return true;
        }
    }
    return QWidget::eventFilter(objet, evenement);
}

void BarreDeRechercheDeNote::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
    p.setBrush(Theme::couleur(&Palette::carte, this));
    p.drawRoundedRect(r, 9, 9);
}

// ---- PanneauSynthese ----

std::optional<PanneauSynthese::Reservation> PanneauSynthese::reservationDe(
    bool collaboratif, const QMap<QString, QString>& reservations, const QMap<QString, PersonneDeNote>& personnes) {
    if (!collaboratif)
        return std::nullopt;
    const auto r = reservations.constFind(cleDeLaSynthese);
    if (r == reservations.cend())
        return std::nullopt;
    const auto p = personnes.constFind(cleDeLaSynthese);
    return Reservation{*r, p == personnes.cend() ? std::nullopt : std::optional(*p)};
}

QString PanneauSynthese::texteDeReservation(const Reservation& r) {
    return (r.par ? QStringLiteral("La synthèse est en cours de modification par ")
                  : QStringLiteral("La synthèse est en cours de modification sur ")) +
           r.ailleurs + u'.';
}

PanneauSynthese::PanneauSynthese(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("panneauSynthese"));
    auto* l = new QVBoxLayout(this);
    // 16 points au-dessus et au-dessous ; de côté, l'alignement du corps de la note.
    l->setContentsMargins(24, 16, 24, 16);
    l->setSpacing(12);
    attente_ = new Texte(enRedaction, Typographie::texte(14, QFont::Normal), &Palette::encreAttenuee, this);
    rangeeReservation_ = new QWidget(this);
    rangeeReservation_->setObjectName(QStringLiteral("reservationDeLaSynthese"));
    new QHBoxLayout(rangeeReservation_);
    rangeeReservation_->layout()->setContentsMargins(0, 0, 0, 0);
    rangeeReservation_->layout()->setSpacing(6);
    vue_ = new VueMarkdown(QString(), this);
    l->addWidget(attente_);
    l->addWidget(rangeeReservation_);
    l->addWidget(vue_);
    l->addStretch(1);
    attente_->hide();
    rangeeReservation_->hide();
}

void PanneauSynthese::poserReservation(std::optional<Reservation> reservation) {
    if (reservation == reservation_)
        return;
    reservation_ = std::move(reservation);
    auto* rangee = static_cast<QHBoxLayout*>(rangeeReservation_->layout());
    while (QLayoutItem* i = rangee->takeAt(0)) {
        delete i->widget();
        delete i;
    }
    if (reservation_) {
        if (reservation_->par) {
            const QString nom = reservation_->par->nom.isEmpty() ? reservation_->ailleurs : reservation_->par->nom;
            rangee->addWidget(new PastilleDeCollaborateur(reservation_->par, nom, 20, 9, 0, rangeeReservation_), 0,
                              Qt::AlignVCenter);
        }
        auto* texte = new Texte(texteDeReservation(*reservation_), Typographie::texte(12, QFont::Normal),
                                &Palette::encreTertiaire, rangeeReservation_);
        texte->setWordWrap(true);
        // Deux lignes au plus.
        texte->setMaximumHeight(int(std::ceil(2 * QFontMetricsF(texte->font()).height())));
        rangee->addWidget(texte, 1, Qt::AlignVCenter);
    }
    majReservation();
}

void PanneauSynthese::suivreLaReservation(BailNote* bail, TransportCollab* transport) {
    auto* servi = qobject_cast<TransportCollabServi*>(transport);
    if (!bail || !servi)
        return;
    QPointer<BailNote> b(bail);
    QPointer<TransportCollabServi> t(servi);
    const auto suivre = [this, b, t] {
        poserReservation(b && t ? reservationDe(b->collaboratif(), t->reservations(), t->personnes()) : std::nullopt);
    };
    connect(servi, &TransportCollabServi::reservationsChange, this, suivre);
    connect(servi, &TransportCollabServi::personnesChange, this, suivre);
    connect(bail, &BailNote::etatChange, this, suivre);
    suivre();
}

void PanneauSynthese::majReservation() {
    // La marque ne se montre qu'au-dessus d'un texte servi.
    rangeeReservation_->setVisible(reservation_ && !texte_.isEmpty());
}

void PanneauSynthese::poserNote(const NoteDetail& note) {
    const std::optional<QString> etat = note.synthese ? note.synthese->etat : std::nullopt;
    const bool redaction = etat == u"en_attente"_qs || etat == u"en_cours"_qs;
    const QString texte = note.synthese ? note.synthese->texte.value_or(QString()) : QString();
    attente_->setVisible(redaction);
    if (texte != texte_) {
        texte_ = texte;
        vue_->definirTexte(texte);
    }
    majReservation();
}

// ---- BoutonPartager ----

BoutonPartager::BoutonPartager(std::function<void()> action, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("boutonPartager"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto* b = new BoutonPicto(Picto::partager, 15, libelle, this);
    b->setFixedSize(28, 28);
    bouton_ = b;
    l->addWidget(b);
    connect(b, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

// ---- BoutonCommentaires ----

QString BoutonCommentaires::libelleDe(qint64 nonLus) {
    if (nonLus <= 0)
        return QStringLiteral("Commentaires");
    return QStringLiteral("Commentaires, %1 non lus").arg(nonLus);
}

BoutonCommentaires::BoutonCommentaires(CommentairesDeNoteModele* commentaires, std::function<void()> action,
                                       QWidget* parent)
    : QWidget(parent), commentaires_(commentaires) {
    setObjectName(QStringLiteral("boutonCommentaires"));
    setFixedSize(28, 28);
    bouton_ = new BoutonPicto(Picto::discussion, 15, libelleDe(0), this);
    bouton_->setGeometry(0, 0, 28, 28);
    const auto maj = [this] {
        const qint64 n = commentaires_ ? commentaires_->nonLus() : 0;
        bouton_->setAccessibleName(libelleDe(n));
        bouton_->setToolTip(libelleDe(n));
        update();
    };
    if (commentaires)
        connect(commentaires, &CommentairesDeNoteModele::change, this, maj);
    maj();
    connect(bouton_, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

void BoutonCommentaires::paintEvent(QPaintEvent*) {
    // Le point des non lus, au coin du bouton.
    if (!commentaires_ || commentaires_->nonLus() <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::couleur(&Palette::action, this));
    p.drawEllipse(QRectF(width() - 9, 2, 7, 7));
}
