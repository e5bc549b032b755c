/*
 * Builds the form sheet that names a property and picks its type, along with the tile that stands
 * for each type. The model holds the state: typing and tile clicks go into it, and its change
 * signal brings back the retained tile, the readiness of the button and the busy state. The sheet
 * becomes the parent of the model, so the model lives as long as the sheet does. A closing asked
 * for by the model goes to the same closure that the sheet receives.
 */
#include "UI/ReunionDeNote/FeuillePropriete.h"

#include "Core/Issue.h"
#include "Core/Modeles/Texte/Caracteres.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QVBoxLayout>

ChoixDeGenre::ChoixDeGenre(GenreDePropriete genre, bool retenu, std::function<void()> action, QWidget* parent)
    : BoutonBase(parent), genre_(std::move(genre)), retenu_(retenu) {
    setText(genre_.libelle);
    setAccessibleName(genre_.libelle);
    setCheckable(true);
    setChecked(retenu_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A minimum far below the size hint lets the grid squeeze the tile; paintEvent then cuts the
    // name with an ellipsis.
    setMinimumWidth(10);
    // A checkable button flips its own state before it emits clicked. The flag is therefore put
    // back to retenu_ first, and the selection moves only when definirRetenu is called after a
    // change of the model.
    connect(this, &QAbstractButton::clicked, this, [this, action = std::move(action)] {
        setChecked(retenu_);  // la tuile suit le modèle
        if (action)
            action();
    });
}

void ChoixDeGenre::definirRetenu(bool retenu) {
    retenu_ = retenu;
    setChecked(retenu);
    update();
}

QColor ChoixDeGenre::fond() const {
    // Hovering gives the same wash as being retained; the border colour is what tells the two
    // apart.
    return retenu_ || survole() ? Theme::couleur(&Palette::lavis, this) : QColor(Qt::transparent);
}

QColor ChoixDeGenre::bord() const {
    return Theme::couleur(retenu_ ? &Palette::action : &Palette::bordure, this);
}

QSize ChoixDeGenre::sizeHint() const {
    const QFontMetrics fm(Typographie::texte(14, QFont::Normal));
    // Across: margin 10, pictogram 16, gap 8, name, margin 10. Down: a font 18 high gives max(16,
    // 18) + 12 = 30, the 12 being the 6 that paintEvent leaves above and below.
    return {10 + 16 + 8 + fm.horizontalAdvance(genre_.libelle) + 10, std::max(16, fm.height()) + 12};
}

void ChoixDeGenre::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forme;
    // The half-pixel inset centres the 1-wide stroke inside the widget, so its outer half is not
    // clipped.
    forme.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.fillPath(forme, fond());
    p.setPen(QPen(bord(), 1));
    p.drawPath(forme);
    const QRectF r = QRectF(rect()).adjusted(10, 6, -10, -6);
    PictoVue::dessiner(p, Proprietes::picto(genre_.type, genre_.multiple), QPointF(r.left(), r.center().y() - 8), 16,
                       Theme::couleur(&Palette::encreAttenuee, this), 1.5);
    const QFont police = Typographie::texte(14, QFont::Normal);
    p.setFont(police);
    p.setPen(Theme::couleur(&Palette::encre, this));
    // 24 is the pictogram's 16 plus the gap of 8 counted in sizeHint; the two must change
    // together.
    const QRectF zone = r.adjusted(24, 0, 0, 0);
    p.drawText(zone, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(police).elidedText(genre_.libelle, Qt::ElideRight, int(zone.width())));
    dessinerFocus(p, QRectF(rect()), 6);
}

FeuilleFormulaire* FeuillePropriete::creer(FeuilleProprieteModele* modele, std::function<void()> fermer,
                                           QWidget* parent) {
    auto* contenu = new QWidget;
    auto* pile = new QVBoxLayout(contenu);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(16);
    // The closures given to the tiles and to the sheet hold this guarded pointer, so a call that
    // arrives after the model is destroyed does nothing.
    QPointer<FeuilleProprieteModele> m = modele;
    const auto envoyer = [m] {
        if (m)
            lancerEnFond(m->envoyer());
    };
    if (modele->avecNom()) {
        auto* nom = new SaisieDeFeuille(QStringLiteral("Nom de la propriété"), modele->nom(), std::nullopt,
                                        FeuilleProprieteModele::kNomMax, true, TypeDeClavier::defaut,
                                        Capitalisation::sentences, false, envoyer);
        nom->setObjectName(QStringLiteral("nom"));
        auto* champ = new ChampFeuille(QStringLiteral("Nom"), false, std::nullopt,
                                       int(Caracteres::nombreDeCaracteres(modele->nom())),
                                       FeuilleProprieteModele::kNomMax, std::nullopt, nom, contenu);
        // The count is taken from the name read back from the model, not from the typed text, so
        // it shows what the model has kept.
        QObject::connect(nom, &SaisieDeFeuille::texteChange, modele, [modele, champ](const QString& t) {
            modele->definirNom(t);
            champ->definirCompte(int(Caracteres::nombreDeCaracteres(modele->nom())));
        });
        pile->addWidget(champ);
    }
    if (modele->avecGenres()) {
        auto* grille = new QWidget;
        grille->setAccessibleName(QStringLiteral("Type"));
        auto* g = new QGridLayout(grille);
        g->setContentsMargins(0, 0, 0, 0);
        g->setHorizontalSpacing(6);
        g->setVerticalSpacing(6);
        QList<ChoixDeGenre*> tuiles;
        int i = 0;
        for (const auto& genre : modele->genres()) {
            const QString id = genre.id;
            auto* tuile = new ChoixDeGenre(genre, modele->genreRetenu() == id, [m, id] {
                if (m)
                    m->choisirGenre(id);
            });
            // Two tiles per row: index 3 goes to row 3 / 2 = 1, column 3 % 2 = 1.
            g->addWidget(tuile, i / 2, i % 2);
            tuiles << tuile;
            ++i;
        }
        // The grid is the context of the connection and the parent of the tiles, so the raw
        // pointers in the list are no longer used once the grid is gone.
        QObject::connect(modele, &FeuilleProprieteModele::change, grille, [modele, tuiles] {
            for (auto* t : tuiles)
                t->definirRetenu(modele->genreRetenu() == t->genre().id);
        });
        pile->addWidget(new ChampFeuille(QStringLiteral("Type"), false, std::nullopt, std::nullopt, std::nullopt,
                                         std::nullopt, grille, contenu));
    }
    const auto textes = modele->textes();
    auto* f = new FeuilleFormulaire(textes.titre, textes.aide, TailleDeFeuille::etroite, textes.bouton, modele->pret(),
                                    false, QStringLiteral("Annuler"), modele->indication(), false, true,
                                    Detentes{Detente::moyenne(), Detente::grande()}, fermer, envoyer, contenu, parent);
    f->setObjectName(u"feuillePropriete-"_qs + modele->id());
    // Done once the sheet exists, as it could not be the parent earlier; everything above reads
    // the model before this handover.
    modele->setParent(f);
    QObject::connect(modele, &FeuilleProprieteModele::change, f, [f, modele] {
        f->definirActionActive(modele->pret());
        f->definirEnCours(modele->enCours());
    });
    QObject::connect(modele, &FeuilleProprieteModele::fermer, f, [fermer] {
        if (fermer)
            fermer();
    });
    return f;
}
