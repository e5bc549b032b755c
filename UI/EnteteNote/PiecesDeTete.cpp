#include "UI/EnteteNote/PiecesDeTete.h"

#include "Core/NoteBarre/DatesDeParis.h"
#include "UI/Annonce/BanniereDeCommunication.h"
#include "UI/Composants/IconeDeNoteVue.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

namespace {

void teinter(QPushButton* b, Role encre) {
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    Theme::suivrePalette(b, [encre](QPalette& p, const QWidget* vue) {
        p.setColor(QPalette::ButtonText, Theme::couleur(encre, vue));
        p.setColor(QPalette::Button, Qt::transparent);
    });
}

void carte(QWidget* vue, Role fond) {
    QPainter p(vue);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forme;
    const QRectF r = QRectF(vue->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    forme.addRoundedRect(r, 10, 10);
    p.fillPath(forme, Theme::couleur(fond, vue));
    p.setPen(QPen(Theme::couleur(&Palette::bordure, vue), 1));
    p.drawPath(forme);
}

}  // namespace

QLabel* PiecesDeTete::etiquette(const QString& texte, double taille, QFont::Weight poids, Role role, QWidget* parent) {
    auto* l = new QLabel(texte, parent);
    l->setFont(Typographie::texte(taille, poids));
    l->setTextFormat(Qt::PlainText);
    Theme::suivrePalette(
        l, [role](QPalette& p, const QWidget* vue) { p.setColor(QPalette::WindowText, Theme::couleur(role, vue)); });
    return l;
}

// ---- L'icône ----

BoutonIconeNote::BoutonIconeNote(std::optional<QString> icone, bool peutEcrire, double taille,
                                 std::function<void(std::optional<QString>)> changer, QWidget* parent)
    : QWidget(parent), icone_(std::move(icone)), changer_(std::move(changer)) {
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 0, 0, 0);
    if (icone_) {
        bouton_ = new QPushButton(this);
        bouton_->setAccessibleName(QStringLiteral("Changer l'icône de la note"));
        bouton_->setToolTip(QStringLiteral("Changer l'icône de la note"));
        bouton_->setFixedSize(int(taille), int(taille));
        bouton_->setEnabled(peutEcrire);
        teinter(bouton_, &Palette::encre);
        vue_ = new IconeDeNoteVue(icone_, taille, std::nullopt, bouton_);
        vue_->setAttribute(Qt::WA_TransparentForMouseEvents);
        vue_->move(0, 0);
    } else if (peutEcrire) {
        bouton_ = new QPushButton(QStringLiteral("Ajouter une icône"), this);
        bouton_->setFont(Typographie::texte(12, QFont::Medium));
        teinter(bouton_, &Palette::encreAttenuee);
    } else {
        hide();
        return;
    }
    rangee->addWidget(bouton_);
    rangee->addStretch();
    connect(bouton_, &QPushButton::clicked, this, &BoutonIconeNote::ouvrirLeChoix);
}

void BoutonIconeNote::ouvrirLeChoix() {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const QString& c : choix)
        menu->addAction(c, this, [this, c] {
            if (changer_)
                changer_(c);
        });
    if (icone_) {
        menu->addSeparator();
        menu->addAction(QStringLiteral("Supprimer"), this, [this] {
            if (changer_)
                changer_(std::nullopt);
        });
    }
    menu->popup(bouton_ ? bouton_->mapToGlobal(QPoint(0, bouton_->height())) : mapToGlobal(QPoint()));
}

// ---- Les bandeaux ----

BandeauDeTete::BandeauDeTete(QString texte, std::optional<QString> bouton, std::function<void()> action, Role fond,
                             QWidget* parent)
    : QWidget(parent), fond_(fond) {
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(14, 10, 10, 10);
    rangee->setSpacing(10);
    auto* l = PiecesDeTete::etiquette(texte, 13, QFont::Normal, &Palette::encre, this);
    l->setWordWrap(true);
    rangee->addWidget(l, 1);
    if (bouton) {
        bouton_ = new QPushButton(*bouton, this);
        bouton_->setFont(Typographie::texte(13, QFont::DemiBold));
        teinter(bouton_, &Palette::lien);
        if (action)
            connect(bouton_, &QPushButton::clicked, this, action);
        rangee->addWidget(bouton_);
    }
    setAccessibleName(texte);
}

void BandeauDeTete::paintEvent(QPaintEvent*) {
    carte(this, fond_);
}

BanniereDeCommunication* Bandeaux::communication(Session* session, QWidget* parent) {
    if (!session)
        return nullptr;
    return new BanniereDeCommunication(QStringLiteral("note"), session, {}, parent);
}

BandeauDeTete* Bandeaux::acces(const QString& texte, QWidget* parent) {
    return new BandeauDeTete(texte, std::nullopt, nullptr, &Palette::champ, parent);
}

BandeauDeTete* Bandeaux::projet(const QString& nom, const QString& phrase, QWidget* parent) {
    QString texte = QStringLiteral("Projet « ") + nom + QStringLiteral(" »");
    if (!phrase.isEmpty())
        texte += QStringLiteral(" · ") + phrase;
    return new BandeauDeTete(texte, std::nullopt, nullptr, &Palette::champ, parent);
}

QString Bandeaux::texteDuVerrou(const QString& titulaire) {
    return QStringLiteral("Ouverte en modification sur ") + titulaire +
           QStringLiteral(". Vous la lisez sans pouvoir l'écrire.");
}

BandeauDeTete* Bandeaux::verrou(const QString& titulaire, std::function<void()> afficher, QWidget* parent) {
    const bool avecBouton = bool(afficher);
    return new BandeauDeTete(texteDuVerrou(titulaire),
                             avecBouton ? std::optional(QStringLiteral("Afficher")) : std::nullopt, std::move(afficher),
                             &Palette::champ, parent);
}

// ---- La réunion ----

CarteReunion::CarteReunion(const VueEvenementDeNote& e, bool repliee, std::function<void()> basculer, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("carteReunion"));
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(14, 10, 10, 10);
    colonne->setSpacing(4);
    auto* tete = new QHBoxLayout();
    tete->setSpacing(8);
    auto* titre = PiecesDeTete::etiquette(e.titre, 14, QFont::DemiBold, &Palette::encre, this);
    tete->addWidget(titre, 1);
    QString quand;
    if (e.debut) {
        quand = NoteBarre::jourDeLEvenement(*e.debut);
        const auto mur = NoteBarre::mur(*e.debut);
        if (mur && mur->heure)
            quand += QStringLiteral(" · ") + *mur->heure;
    }
    if (!quand.isEmpty())
        tete->addWidget(PiecesDeTete::etiquette(quand, 12, QFont::Normal, &Palette::encreAttenuee, this));
    bascule_ = new QPushButton(repliee ? QStringLiteral("Déplier") : QStringLiteral("Replier"), this);
    bascule_->setAccessibleName(repliee ? QStringLiteral("Déplier la réunion") : QStringLiteral("Replier la réunion"));
    bascule_->setFont(Typographie::texte(12, QFont::Medium));
    teinter(bascule_, &Palette::lien);
    connect(bascule_, &QPushButton::clicked, this, std::move(basculer));
    tete->addWidget(bascule_);
    colonne->addLayout(tete);
    if (!repliee) {
        if (e.lieu && !e.lieu->isEmpty())
            colonne->addWidget(PiecesDeTete::etiquette(*e.lieu, 12, QFont::Normal, &Palette::encreAttenuee, this));
        QStringList noms;
        for (const auto& p : e.participants.value_or(QList<VueEvenementDeNote::Participant>()))
            if (!p.nom.isEmpty())
                noms.append(p.nom);
        if (!noms.isEmpty())
            colonne->addWidget(
                PiecesDeTete::etiquette(noms.join(QStringLiteral(", ")), 12, QFont::Normal, &Palette::encre, this));
    }
}

void CarteReunion::paintEvent(QPaintEvent*) {
    carte(this, &Palette::carte);
}

// ---- Les propriétés ----

QString ProprietesReunion::texteDesValeurs(const ProprieteDeNote& p) {
    QStringList textes;
    for (const auto& v : p.valeurs)
        textes.append(v.texte.isEmpty() ? v.valeur : v.texte);
    return textes.isEmpty() ? QStringLiteral("Vide") : textes.join(QStringLiteral(", "));
}

ProprietesReunion::ProprietesReunion(const VueProprietesDeNote& proprietes, bool peutEcrire, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("proprietes"));
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(4);
    for (const auto& p : proprietes.proprietes) {
        auto* rangee = new QHBoxLayout();
        rangee->setSpacing(12);
        auto* cle = PiecesDeTete::etiquette(p.libelle, 13, QFont::Normal, &Palette::encreAttenuee, this);
        cle->setFixedWidth(140);
        rangee->addWidget(cle);
        auto* valeur = PiecesDeTete::etiquette(texteDesValeurs(p), 13, QFont::Normal,
                                               p.valeurs.isEmpty() ? &Palette::encreTertiaire : &Palette::encre, this);
        valeur->setEnabled(peutEcrire && p.modifiable);
        rangee->addWidget(valeur, 1);
        colonne->addLayout(rangee);
    }
}

// ---- Les onglets ----

QString SegmenteOnglets::libelle(OngletNote o, bool point) {
    if (o == OngletNote::notes)
        return QStringLiteral("Notes");
    return point ? QStringLiteral("Synthèse •") : QStringLiteral("Synthèse");
}

SegmenteOnglets::SegmenteOnglets(QList<OngletNote> onglets, OngletNote courant, bool point, double taille,
                                 std::function<void(OngletNote)> choisir, QWidget* parent)
    : QWidget(parent) {
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(4);
    for (const OngletNote o : onglets) {
        const bool estCourant = o == courant;
        auto* b = new QPushButton(libelle(o, point), this);
        b->setAccessibleName(libelle(o, false));
        b->setFont(Typographie::texte(taille, estCourant ? QFont::DemiBold : QFont::Normal));
        b->setCursor(Qt::PointingHandCursor);
        // Le segment courant sur le fond des champs, les autres sans fond.
        const QString fond =
            estCourant ? Theme::couleur(&Palette::champ, parent).name() : QStringLiteral("transparent");
        const QString encre = Theme::couleur(estCourant ? &Palette::encre : &Palette::encreAttenuee, parent).name();
        b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:8px;"
                                        "padding:4px 12px;}")
                             .arg(fond, encre));
        connect(b, &QPushButton::clicked, this, [choisir, o] {
            if (choisir)
                choisir(o);
        });
        rangee->addWidget(b);
    }
    rangee->addStretch();
}
