#include "UI/DiscussionVue/ComposeurDuFil.h"

#include "Core/Composeur/PiecesDuComposeur.h"
#include "UI/Composeur/ChampCitations.h"
#include "UI/Composeur/ComposeurDeDiscussion.h"
#include "UI/Composeur/MenuDuPlus.h"
#include "UI/DiscussionVue/DiscussionVue.h"

namespace ComposeurDuFil {

void lierLesPieces(SaisieDuFil& saisie, PiecesDuComposeur& pieces) {
    pieces.remplacer(saisie.pieces());
    // Un remplacement par les mêmes pièces ne prévient personne : pas de boucle.
    QObject::connect(&pieces, &PiecesDuComposeur::piecesChangees, &saisie,
                     [&saisie, &pieces] { saisie.definirPieces(pieces.pieces()); });
    QObject::connect(&saisie, &SaisieDuFil::piecesChange, &pieces,
                     [&saisie, &pieces] { pieces.remplacer(saisie.pieces()); });
}

void relier(DiscussionVue& vue, ComposeurDeDiscussion& composeur) {
    QPointer<DiscussionVue> v(&vue);
    composeur.definirEnvoyer([v] { return v && v->envoyer(); });
    composeur.definirOuvrir([v](FeuilleDuComposeur f) {
        if (v)
            v->feuille().definir(FeuillesDeDiscussion::duComposeur(f));
    });
}

QWidget* creer(DiscussionVue& vue, SaisieDuFil& saisie) {
    auto* pieces = new PiecesDuComposeur;
    auto* composeur = new ComposeurDeDiscussion(*pieces);
    pieces->setParent(composeur);
    lierLesPieces(saisie, *pieces);
    composeur->brancher(vue.session(), vue.fil());
    ChampCitations* champ = composeur->champ();
    champ->definirTexte(saisie.texte());
    QObject::connect(champ, &ChampCitations::texteChange, &saisie,
                     [&saisie](const QString& t) { saisie.definirTexte(t); });
    QObject::connect(&saisie, &SaisieDuFil::texteChange, champ, [champ, &saisie] {
        if (champ->texte() != saisie.texte())
            champ->definirTexte(saisie.texte());
    });
    // Le panneau du « + », posé au-dessus de son bouton dans la vue.
    auto* menu = new MenuDuPlusAccroche(&vue, composeur, vue.session(), vue.fil(), *pieces);
    QObject::connect(composeur, &QObject::destroyed, menu, &QObject::deleteLater);
    QPointer<DiscussionVue> v(&vue);
    menu->definirOuvrir([v](FeuilleDuComposeur f) {
        if (v)
            v->feuille().definir(FeuillesDeDiscussion::duComposeur(f));
    });
    relier(vue, *composeur);
    return composeur;
}

}  // namespace ComposeurDuFil
