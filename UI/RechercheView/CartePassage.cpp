/*
 * Builds the whole card in the constructor: a button holding the document's heading and the
 * highlighted passage, then, below it, a separate link to the source. Nothing is refreshed
 * afterwards, so a new result needs a new card. The passage and the link are optional, and their
 * pointers stay null when they are not built, which callers of the accessors must expect.
 */
#include "CartePassage.h"

#include "Core/Apparence/Format.h"
#include "Core/Modeles/NotesCollab/CitationToken.h"
#include "Core/Modeles/Recherche/SourceKb.h"
#include "Core/Recherche/Surlignage.h"
#include "Plateforme/Horloge.h"
#include "UI/Application/PolitiqueDeLiens.h"
#include "UI/ChiffresTabulaires.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/RechercheView/PiecesDeRecherche.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>

using PiecesDeRecherche::texte;
using PiecesDeRecherche::ZoneBouton;

CartePassage::CartePassage(DocumentTrouve document, QString requete, std::function<void()> ouvrir, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("CartePassage"));
    auto* dehors = new QVBoxLayout(this);
    dehors->setContentsMargins(0, 0, 0, 0);
    auto* carte = new Carte(14, false, this);
    dehors->addWidget(carte);
    carte->contenu()->setSpacing(9);

    auto* bouton = new ZoneBouton(carte);
    bouton_ = bouton;
    // The button is made of child widgets and has no text of its own, so a screen reader needs the
    // document's name from here.
    bouton->setAccessibleName(document.document);
    BoutonQuorel::habiller(bouton);
    connect(bouton, &QAbstractButton::clicked, this, [ouvrir = std::move(ouvrir)] {
        // Calling an empty std::function throws, so a card built without an action simply ignores
        // the click.
        if (ouvrir)
            ouvrir();
    });
    auto* pile = new QVBoxLayout(bouton);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(9);

    auto* entete = new QHBoxLayout;
    entete->setSpacing(10);
    auto* vignette = new VignettePicto(Picto::document, 28, std::nullopt, std::nullopt, bouton);
    vignette->definirTeinte(&Palette::marqueBleu);
    // Lets clicks on the picture reach the button beneath it; the chevron needs the same.
    vignette->setAttribute(Qt::WA_TransparentForMouseEvents);
    entete->addWidget(vignette, 0, Qt::AlignVCenter);
    auto* noms = new QVBoxLayout;
    noms->setSpacing(1);
    auto* nom = texte(document.document, 14, QFont::DemiBold, &Palette::encre, bouton);
    // The name may wrap only when lignes(1) yields more than one line.
    nom->setWordWrap(Typographie::lignes(1) > 1);
    noms->addWidget(nom);
    noms->addWidget(texte(libelleDeBase(document.knowledgeBase, document.knowledgeBaseName), 12, QFont::Normal,
                          &Palette::encreTertiaire, bouton));
    entete->addLayout(noms, 1);
    entete->addSpacing(4);
    if (document.date) {
        auto* date = texte(Format::quand(document.date, Plateforme::Horloge::courante().maintenant()), 12,
                           QFont::Normal, &Palette::encreTertiaire, bouton);
        date->setFont(Typographie::chiffresTabulaires(date->font()));
        date->setObjectName(QStringLiteral("date"));
        entete->addWidget(date, 0, Qt::AlignVCenter);
    }
    auto* chevron = new PictoVue(Picto::chevronDroit, 15, std::nullopt, std::nullopt, bouton);
    chevron->definirRole(&Palette::encreTertiaire);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    entete->addWidget(chevron, 0, Qt::AlignVCenter);
    pile->addLayout(entete);

    // Without a snippet the button shrinks to its heading and passage_ stays null.
    if (!document.snippet.isEmpty()) {
        passage_ = texte(document.snippet, 14, QFont::Normal, &Palette::encre, bouton);
        passage_->setWordWrap(true);
        passage_->definirInterligne(5);
        QList<std::pair<qsizetype, qsizetype>> marques;
        // The marks are positions in document.snippet, the very string given to the label above.
        // Trimming or reformatting one without the other would shift the highlighting.
        for (const auto& p : surligne(document.snippet, requete))
            marques.append({p.debut, p.fin});
        passage_->definirMarques(std::move(marques), &Palette::marqueJaune, opaciteDesMarques);
        pile->addWidget(passage_);
    }
    carte->contenu()->addWidget(bouton);

    // The link exists only if safeExternalURL returns an address; the raw sourceUrl is not used
    // for navigation.
    if (const auto adresse = safeExternalURL(document.sourceUrl)) {
        // Placed beside the first button rather than inside it, so following the source does not
        // also run the caller's action.
        auto* lien = new ZoneBouton(carte);
        lien_ = lien;
        lien->setAccessibleName(texteDuLien);
        BoutonQuorel::habiller(lien);
        auto* ligne = new QHBoxLayout(lien);
        ligne->setContentsMargins(0, 0, 0, 0);
        ligne->setSpacing(5);
        ligne->addWidget(texte(texteDuLien, 13, QFont::DemiBold, &Palette::lien, lien));
        auto* fleche = new PictoVue(Picto::fleche, 14, std::nullopt, std::nullopt, lien);
        fleche->definirRole(&Palette::lien);
        fleche->setAttribute(Qt::WA_TransparentForMouseEvents);
        ligne->addWidget(fleche);
        ligne->addStretch(1);
        // A copy as text, because adresse ends with this block while the click comes later. The
        // link policy is looked up at the click, and without one nothing happens.
        const QString url = adresse->toString();
        connect(lien, &QAbstractButton::clicked, this, [lien, url] {
            if (auto* politique = PolitiqueDeLiens::pour(lien))
                politique->suivre(url);
        });
        carte->contenu()->addWidget(lien);
    }
}
