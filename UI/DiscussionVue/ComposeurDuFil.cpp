#include "UI/DiscussionVue/ComposeurDuFil.h"

#include "Core/Composeur/PiecesDuComposeur.h"
#include "UI/Composeur/ChampCitations.h"
#include "UI/Composeur/ComposeurDeDiscussion.h"
#include "UI/Composeur/DepotDePieces.h"
#include "UI/Composeur/MenuDuPlus.h"
#include "UI/DiscussionVue/DiscussionVue.h"

#include <QtGui/QKeyEvent>

namespace {

// Le menu « + » ouvert prend Échap avant les raccourcis de la fenêtre (la page
// d'une note ferme son panneau sur Échap) : le menu se ferme d'abord.
class EchapDuMenuPlus final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objet, QEvent* e) override {
        if (e->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape &&
            static_cast<QWidget*>(objet)->isVisible()) {
            e->accept();
            return true;
        }
        return QObject::eventFilter(objet, e);
    }
};

}  // namespace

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
    // Qui donne le clavier au composeur le donne à son champ.
    composeur->setFocusProxy(champ);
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
    menu->panneau()->installEventFilter(new EchapDuMenuPlus(menu));
    menu->definirDefilable(vue.variante() == VarianteDuFil::panneau);
    QPointer<DiscussionVue> v(&vue);
    menu->definirOuvrir([v](FeuilleDuComposeur f) {
        if (v)
            v->feuille().definir(FeuillesDeDiscussion::duComposeur(f));
    });
    relier(vue, *composeur);
    // Un refus se dit au bout du fil.
    QPointer<FilDeDiscussion> fil(vue.fil());
    QObject::connect(pieces, &PiecesDuComposeur::refuse, composeur, [fil](const QString& texte) {
        if (fil)
            fil->signalerErreur(texte);
    });
    // Dans le volet d'une note, les fichiers déposés sur la vue rejoignent les
    // pièces ; l'écran de discussion a sa propre zone.
    if (vue.variante() != VarianteDuFil::panneau)
        return composeur;
    auto* depot = new DepotDePieces(
        &vue, [p = QPointer<PiecesDuComposeur>(pieces)](const QList<QUrl>& adresses) {
            if (p)
                p->ajouterFichiers(adresses);
        },
        [v] { return v ? v->precisionDuDepot() : std::nullopt; });
    QObject::connect(composeur, &QObject::destroyed, depot, &QObject::deleteLater);
    return composeur;
}

}  // namespace ComposeurDuFil
