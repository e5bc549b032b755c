/*
 * Shows the sheet in which the user picks a meeting to attach to the note. The day buttons and the
 * search field only call the model; its change signal then brings every part of the sheet up to
 * date through actualiser(). Loading starts when the sheet is first shown, not when it is built.
 * Choosing a row starts an asynchronous call on the model, and the sheet closes if that call
 * succeeds and the sheet still exists.
 */
#include "UI/Editeur/ChoixReunion.h"
#include "UI/ChiffresTabulaires.h"

#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/Editeur/ContenuDeFeuille.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QPointer>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

// ---- Une rangée ----

RangeeDeReunion::RangeeDeReunion(const ChoixReunionDeNote::Ligne& ligne, bool enCours, std::function<void()> action,
                                 QWidget* parent)
    : BoutonBase(parent) {
    // paintEvent() does not draw this text; the visible title is the child label created below.
    setText(ligne.titre);
    // With the hours "9:00" and the title "Budget" the accessible name is "9:00, Budget"; without
    // hours it is the title alone.
    setAccessibleName(ligne.heures.isEmpty() ? ligne.titre : ligne.heures + u", "_qs + ligne.titre);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    new SurvolQuorel(this, false, 0, &Palette::champ);
    auto* r = new QHBoxLayout(this);
    r->setContentsMargins(14, 11, 14, 11);
    r->setSpacing(12);
    heures_ = new Texte(ligne.heures, Typographie::chiffresTabulaires(Typographie::texte(12, QFont::Normal)),
                        &Palette::encreAttenuee, this);
    heures_->setFixedWidth(96);
    heures_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    r->addWidget(heures_, 0, Qt::AlignTop);
    auto* textes = new QVBoxLayout;
    textes->setContentsMargins(0, 0, 0, 0);
    textes->setSpacing(1);
    auto* titre = new Texte(ligne.titre, Typographie::texte(13, QFont::DemiBold), &Palette::encre, this);
    titre->setWordWrap(true);
    // With a line spacing of 16 the label stops at 33, so a longer title is cut instead of
    // stretching the row.
    titre->setMaximumHeight(2 * QFontMetrics(titre->font()).lineSpacing() + 1);  // deux lignes au plus
    textes->addWidget(titre);
    if (ligne.sousTitre && !ligne.sousTitre->isEmpty()) {
        sousTitre_ = new Texte(*ligne.sousTitre, Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee, this);
        textes->addWidget(sousTitre_);
    }
    r->addLayout(textes, 1);
    if (enCours) {
        rouet_ = new Rouet(13, std::nullopt, this);
        r->addWidget(rouet_, 0, Qt::AlignTop);
    }
    // Mouse events pass through the labels and the spinner to the button, which makes the whole
    // row one click target. This has to come after the last child is created, since findChildren()
    // sees only those that already exist.
    for (QWidget* w : findChildren<QWidget*>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

void RangeeDeReunion::paintEvent(QPaintEvent*) {
    QPainter p(this);
    dessinerFocus(p, QRectF(rect()).adjusted(3, 3, -3, -3), 8);
}

// ---- La feuille ----

ChoixReunion::ChoixReunion(ChoixReunionDeNote* choix, QWidget* parent)
    : FeuilleQuorel(QStringLiteral("Rattacher une réunion"),
                    QStringLiteral("La réunion donne à la note sa date et, s'il lui manque, son titre."), std::nullopt,
                    nullptr, std::nullopt, nullptr, std::nullopt, TailleDeFeuille::etroite, true,
                    Detentes{Detente::grande()}, contenuDeFeuille(), parent),
      choix_(choix) {
    // The model is destroyed with the sheet, so the button and search handlers can use choix_
    // without testing it.
    choix_->setParent(this);
    // The cast relies on contenuDeFeuille(), which gives its widget a QVBoxLayout.
    auto* pile = static_cast<QVBoxLayout*>(contenu()->layout());
    recherche_ = new ChampRecherche(QStringLiteral("Rechercher une réunion"), false, true, false, contenu());
    barreDuJour_ = new QWidget(contenu());
    auto* barre = new QHBoxLayout(barreDuJour_);
    barre->setContentsMargins(0, 0, 0, 0);
    barre->setSpacing(8);
    precedent_ = new BoutonRondDeFeuille(
        Picto::chevronGauche, QStringLiteral("Jour précédent"), [this] { choix_->changerDeJour(-1); }, barreDuJour_);
    libelleDuJour_ = new Texte(QString(), Typographie::texte(13, QFont::DemiBold), &Palette::encre, barreDuJour_);
    libelleDuJour_->setAlignment(Qt::AlignCenter);
    suivant_ = new BoutonRondDeFeuille(
        Picto::chevronDroit, QStringLiteral("Jour suivant"), [this] { choix_->changerDeJour(1); }, barreDuJour_);
    aujourdhui_ = new BoutonFeuille(
        QStringLiteral("Aujourd'hui"), std::nullopt, AllureBoutonFeuille::secondaire, true, true, false,
        [this] { choix_->allerAAujourdhui(); }, barreDuJour_);
    barre->addWidget(precedent_);
    barre->addWidget(libelleDuJour_, 1);
    barre->addWidget(suivant_);
    aujourdhui_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    aujourdhui_->setMinimumWidth(aujourdhui_->sizeHint().width());
    barre->addWidget(aujourdhui_);
    // L'attente : le rouet centré, sur au moins 160 points.
    attente_ = new QWidget(contenu());
    attente_->setMinimumHeight(160);
    auto* centre = new QHBoxLayout(attente_);
    centre->setContentsMargins(0, 0, 0, 0);
    rouet_ = new Rouet(18, std::nullopt, attente_);
    centre->addWidget(rouet_, 0, Qt::AlignCenter);
    // Un message centré, sur au moins 120 points.
    cadreMessage_ = new QWidget(contenu());
    cadreMessage_->setMinimumHeight(120);
    auto* centreMessage = new QVBoxLayout(cadreMessage_);
    centreMessage->setContentsMargins(0, 0, 0, 0);
    message_ = new Texte(QString(), Typographie::texte(13, QFont::Normal), &Palette::encreAttenuee, cadreMessage_);
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignCenter);
    centreMessage->addWidget(message_, 0, Qt::AlignVCenter);
    lignes_ = new QWidget(contenu());
    pileLignes_ = new QVBoxLayout(lignes_);
    pileLignes_->setContentsMargins(0, 0, 0, 0);
    pileLignes_->setSpacing(8);
    pile->addWidget(recherche_);
    pile->addWidget(barreDuJour_);
    pile->addWidget(attente_);
    pile->addWidget(cadreMessage_);
    pile->addWidget(lignes_);
    pile->addStretch(1);
    connect(recherche_, &ChampRecherche::texteChange, this, [this](const QString& t) { choix_->rechercher(t); });
    connect(choix_, &ChoixReunionDeNote::change, this, &ChoixReunion::actualiser);
    // The first pass puts the labels and the visibility of each area in line with the model before
    // any change signal arrives.
    actualiser();
}

void ChoixReunion::showEvent(QShowEvent* e) {
    FeuilleQuorel::showEvent(e);
    // A show event can come several times in the life of a widget; the flag keeps a sheet that is
    // hidden and shown again from loading a second time.
    if (charge_)
        return;
    charge_ = true;
    choix_->charger();
}

QList<RangeeDeReunion*> ChoixReunion::rangees() const {
    return lignes_->findChildren<RangeeDeReunion*>();
}

QStringList ChoixReunion::surtitres() const {
    QStringList r;
    // Reads back the accessible names that actualiser() gives to the day headings, so the list is
    // empty outside a search.
    for (auto* s : lignes_->findChildren<SurtitreDeFeuille*>())
        r << s->accessibleName();
    return r;
}

void ChoixReunion::actualiser() {
    // takeAt() hands over the layout item but leaves its widget alive, hence the two deletions.
    // Deleting at once rather than later matters to rangees() and surtitres(), which search the
    // children of lignes_ and would still find the old rows.
    while (auto* item = pileLignes_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QPointer<ChoixReunion> moi(this);
    // Les groupes par jour, dans l'ordre de leur première rangée ; rien n'est retrié.
    QList<std::pair<QString, QList<ChoixReunionDeNote::Ligne>>> groupes;
    // Rows dated Monday, Tuesday, Monday give two groups: Monday with two rows, then Tuesday with
    // one.
    for (const auto& l : choix_->lignes()) {
        auto it = std::find_if(groupes.begin(), groupes.end(), [&](const auto& g) { return g.first == l.jour; });
        if (it == groupes.end())
            groupes.append({l.jour, {l}});
        else
            it->second.append(l);
    }
    // Outside a search the day bar already names the day, so the groups need no heading.
    const bool surtitres = !choix_->recherche.isEmpty();
    for (const auto& [jour, lignes] : groupes) {
        if (surtitres) {
            auto* s = new SurtitreDeFeuille(jour, lignes_);
            s->setAccessibleName(jour);
            pileLignes_->addWidget(s);
        }
        auto* carte = new CarteDeFeuille(std::nullopt, std::nullopt, lignes_);
        bool premiere = true;
        for (const auto& l : lignes) {
            if (!premiere)
                carte->ajouter(new Separateur(carte));
            premiere = false;
            auto* rangee = new RangeeDeReunion(
                l, choix_->enCours() == l.id,
                [moi, l] {
                    if (!moi)
                        return;
                    // The pointer and the row are passed as parameters so that they live in the
                    // coroutine's own frame. Captures would belong to the closure, which goes away
                    // if the rows are rebuilt during the wait.
                    [](QPointer<ChoixReunion> f, ChoixReunionDeNote::Ligne l) -> QCoro::Task<> {
                        const bool fait = co_await f->choix_->choisir(l);
                        // The sheet may have been destroyed during the wait, so the pointer is
                        // tested again before closing.
                        if (f && fait)
                            f->fermer();
                    }(moi, l);
                },
                carte);
            // While one choice is being carried out every row is disabled, which prevents a second
            // choice; the row concerned also shows the spinner.
            rangee->setEnabled(!choix_->enCours());
            carte->ajouter(rangee);
        }
        pileLignes_->addWidget(carte);
    }
    barreDuJour_->setVisible(choix_->parJour());
    libelleDuJour_->setText(ChoixReunionDeNote::libelleDuJour(choix_->jour));
    QString message;
    if (!choix_->chargement()) {
        // The order sets the priority: a missing calendar hides an error, and an error hides the
        // notice of an empty list.
        if (choix_->sansAgenda())
            message = messageSansAgenda;
        else if (choix_->erreur())
            message = *choix_->erreur();
        else if (choix_->lignes().isEmpty())
            message = choix_->recherche.isEmpty() ? messageAucune : messageAucuneTrouvee;
    }
    // The message stays empty during loading, so exactly one of the three areas is shown: the
    // spinner, the message or the rows.
    attente_->setVisible(choix_->chargement());
    message_->setText(message);
    cadreMessage_->setVisible(!message.isEmpty());
    lignes_->setVisible(!choix_->chargement() && message.isEmpty());
}
