/*
 * Builds the two entry sheets of a project, for a document and for a fact, through one function
 * that varies only the fields and the wording. Each input pushes its text into a SaisieAuProjet
 * through a member pointer, and the model's change signal comes back to set the action button and
 * the busy state. The model belongs to the sheet, so both go together. The sheet is closed by its
 * cancel action or by the model's fermer signal.
 */
#include "UI/ProjetView/SaisiesDuProjet.h"

#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/ChampFeuille.h"

#include <QtWidgets/QVBoxLayout>

namespace {

// One row of the form as data: what is shown, how many lines the input takes, and where its text
// goes. The loop in creerSaisie reads nothing else, so a new field needs one more row here and a
// setter on the model.
struct ChampDeSaisie {
    QString libelle;
    bool facultatif;
    std::optional<QString> aide;
    QString invite;
    std::optional<SaisieDeFeuille::Lignes> lignes;
    // Becomes the objectName of the input, so it has to differ from one field to the next within a
    // sheet for a lookup by name to work.
    QString nom;
    void (SaisieAuProjet::*definir)(const QString&);
};

FeuilleFormulaire* creerSaisie(Session& session, SaisieAuProjet::Genre genre, QString projetId,
                               SaisieAuProjet::Apres apres, QWidget* parent) {
    const bool document = genre == SaisieAuProjet::Genre::document;
    auto* contenu = new QWidget;
    auto* pile = new QVBoxLayout(contenu);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(14);
    // Created without a parent because the sheet that will own it does not exist yet; the inputs
    // below already need it as the target of their signals.
    auto* modele = new SaisieAuProjet(session, genre, std::move(projetId), std::move(apres));
    modele->setObjectName(QStringLiteral("saisieAuProjet"));

    // The order of the rows is the order on screen, and the first row is the one that gets
    // premier. Only the fact has a summary, and it is the only optional field.
    const QList<ChampDeSaisie> champs =
        document ? QList<ChampDeSaisie>{{QStringLiteral("Titre"), false, std::nullopt,
                                         QStringLiteral("Compte rendu du 3 mars"), std::nullopt,
                                         QStringLiteral("titre"), &SaisieAuProjet::definirTitre},
                                        {QStringLiteral("Contenu"), false, std::nullopt, QStringLiteral("Texte"),
                                         SaisieDeFeuille::Lignes{8, 25}, QStringLiteral("texte"),
                                         &SaisieAuProjet::definirTexte}}
                 : QList<ChampDeSaisie>{
                       {QStringLiteral("Titre"), false, std::nullopt, QStringLiteral("De quoi s'agit-il"),
                        std::nullopt, QStringLiteral("titre"), &SaisieAuProjet::definirTitre},
                       {QStringLiteral("Résumé"), true,
                        QStringLiteral("C'est cette ligne que l'assistant voit dans l'index de la mémoire."),
                        QStringLiteral("Une ligne"), std::nullopt, QStringLiteral("resume"),
                        &SaisieAuProjet::definirResume},
                       {QStringLiteral("Fait"), false, std::nullopt, QStringLiteral("Contenu"),
                        SaisieDeFeuille::Lignes{4, 15}, QStringLiteral("texte"), &SaisieAuProjet::definirTexte}};
    bool premier = true;
    for (const ChampDeSaisie& c : champs) {
        // Entrée enregistre depuis une ligne simple ; un texte de plusieurs lignes la garde pour lui.
        std::function<void()> valider;
        if (!c.lignes)
            valider = [modele] { modele->enregistrer(); };
        // An input with several lines receives an empty valider here, so a document can be saved
        // from its title but not from its content field.
        auto* saisie = new SaisieDeFeuille(c.invite, QString(), c.lignes, std::nullopt, premier, TypeDeClavier::defaut,
                                           Capitalisation::sentences, false, valider);
        saisie->setObjectName(c.nom);
        // Copied out of c, which refers to an element of a list local to this function; the lambda
        // below runs long after that list is gone.
        const auto definir = c.definir;
        QObject::connect(saisie, &SaisieDeFeuille::texteChange, modele,
                         [modele, definir](const QString& t) { (modele->*definir)(t); });
        pile->addWidget(new ChampFeuille(c.libelle, c.facultatif, c.aide, std::nullopt, std::nullopt, std::nullopt,
                                         saisie, contenu));
        premier = false;
    }

    // actionActive() is read once here for the first display; later values come through the change
    // signal connected below. The cancel lambda closes by way of contenu because f has no value
    // yet while its own arguments are being built.
    auto* f = new FeuilleFormulaire(
        document ? QStringLiteral("Nouveau document") : QStringLiteral("Nouveau fait"),
        document ? QStringLiteral("Une pièce du dossier, visible par les membres du projet et retrouvée par "
                                  "recherche dans ses discussions.")
                 : QStringLiteral("Un fait de mémoire est court et rappelé à chaque discussion du projet."),
        TailleDeFeuille::etroite, document ? QStringLiteral("Ajouter le document") : QStringLiteral("Ajouter le fait"),
        modele->actionActive(), false, QStringLiteral("Annuler"), std::nullopt, false, true,
        Detentes{Detente::grande()}, [contenu] { Feuilles::fermer(contenu); }, [modele] { modele->enregistrer(); },
        contenu, parent);
    f->setObjectName(document ? QStringLiteral("saisieDocumentSheet") : QStringLiteral("saisieFaitSheet"));
    // From here the sheet deletes the model. It also puts the model among the children of the
    // sheet, which is where modeleDe searches.
    modele->setParent(f);
    QObject::connect(modele, &SaisieAuProjet::change, f, [f, modele] {
        f->definirActionActive(modele->actionActive());
        f->definirEnCours(modele->envoi());
    });
    QObject::connect(modele, &SaisieAuProjet::fermer, f, [f] { Feuilles::fermer(f); });
    return f;
}

}  // namespace

FeuilleFormulaire* SaisieDocumentSheet::creer(Session& session, QString projetId, SaisieAuProjet::Apres apres,
                                              QWidget* parent) {
    return creerSaisie(session, SaisieAuProjet::Genre::document, std::move(projetId), std::move(apres), parent);
}

FeuilleFormulaire* SaisieFaitSheet::creer(Session& session, QString projetId, SaisieAuProjet::Apres apres,
                                          QWidget* parent) {
    return creerSaisie(session, SaisieAuProjet::Genre::fait, std::move(projetId), std::move(apres), parent);
}

// Finds the model by type and objectName, so the name must stay the one given in creerSaisie. A
// null sheet gives null, as does a widget that holds no such model.
SaisieAuProjet* SaisiesDuProjet::modeleDe(const QWidget* feuille) {
    return feuille ? feuille->findChild<SaisieAuProjet*>(QStringLiteral("saisieAuProjet")) : nullptr;
}
