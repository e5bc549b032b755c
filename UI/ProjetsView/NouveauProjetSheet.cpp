/*
 * Builds the sheet that creates a project, with three inputs stacked in one column and a
 * NouveauProjetModele behind them. Text flows from the inputs to the model, and the model's change
 * signal flows back to the action button and the busy state. Creation starts from the action
 * button or from the name field, and the model asks for the closing itself through fermer.
 */
#include "UI/ProjetsView/NouveauProjetSheet.h"

#include "Core/Modeles/Texte/Caracteres.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/ChampFeuille.h"

#include <QtWidgets/QVBoxLayout>

FeuilleFormulaire* NouveauProjetSheet::creer(Session& session, NouveauProjetModele::Apres apres, QWidget* parent) {
    auto* contenu = new QWidget;
    auto* pile = new QVBoxLayout(contenu);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(14);
    // No parent yet: the inputs need the model before the sheet exists. It is handed to the sheet
    // further down.
    auto* modele = new NouveauProjetModele(session, std::move(apres));
    modele->setObjectName(QStringLiteral("nouveauProjet"));

    // The only input whose last argument does something: validating it starts the creation,
    // whereas the description and the instructions pass an empty function.
    auto* nom = new SaisieDeFeuille(QStringLiteral("Appel à projets 2027"), QString(), std::nullopt, std::nullopt,
                                    true, TypeDeClavier::defaut, Capitalisation::sentences, false,
                                    [modele] { modele->creer(); });
    nom->setObjectName(QStringLiteral("nom"));
    QObject::connect(nom, &SaisieDeFeuille::texteChange, modele, [modele](const QString& t) { modele->definirNom(t); });
    pile->addWidget(new ChampFeuille(QStringLiteral("Nom"), false, std::nullopt, std::nullopt, std::nullopt,
                                     std::nullopt, nom, contenu));

    auto* description = new SaisieDeFeuille(QStringLiteral("À quoi sert ce projet, en une phrase"), QString(),
                                            std::nullopt, std::nullopt, false, TypeDeClavier::defaut,
                                            Capitalisation::sentences, false, {});
    description->setObjectName(QStringLiteral("description"));
    QObject::connect(description, &SaisieDeFeuille::texteChange, modele,
                     [modele](const QString& t) { modele->definirDescription(t); });
    pile->addWidget(new ChampFeuille(QStringLiteral("Description"), true, std::nullopt, std::nullopt, std::nullopt,
                                     std::nullopt, description, contenu));

    // The same maxConsignes goes to the input and to the field around it, so that the limit and
    // the displayed counter cannot drift apart.
    auto* consignes = new SaisieDeFeuille(
        QStringLiteral("Répondre en langage clair, citer le règlement de l'appel à chaque fois."), QString(),
        SaisieDeFeuille::Lignes{4, 10}, NouveauProjetModele::maxConsignes, false, TypeDeClavier::defaut,
        Capitalisation::sentences, false, {});
    consignes->setObjectName(QStringLiteral("consignes"));
    // The count starts at 0 because the input starts with an empty text; from then on only
    // texteChange updates it.
    auto* champConsignes = new ChampFeuille(
        QStringLiteral("Consignes du projet"), true,
        QStringLiteral("S'ajoutent à celles de l'organisation, dans chaque discussion du projet."), 0,
        NouveauProjetModele::maxConsignes, std::nullopt, consignes, contenu);
    champConsignes->setObjectName(QStringLiteral("champConsignes"));
    QObject::connect(consignes, &SaisieDeFeuille::texteChange, modele, [modele, champConsignes](const QString& t) {
        modele->definirInstructions(t);
        // QString::size() counts UTF-16 units, two for an emoji, so the counter relies on
        // Caracteres instead of the raw length.
        champConsignes->definirCompte(int(Caracteres::nombreDeCaracteres(t)));
    });
    pile->addWidget(champConsignes);

    auto* f = new FeuilleFormulaire(
        QStringLiteral("Nouveau projet"),
        QStringLiteral("Un projet regroupe des discussions, des documents et des consignes communes."),
        TailleDeFeuille::etroite, QStringLiteral("Créer le projet"), modele->actionActive(), false,
        QStringLiteral("Annuler"), QStringLiteral("Ctrl ↵ pour créer"), false, true, Detentes{Detente::grande()},
        [contenu] { Feuilles::fermer(contenu); }, [modele] { modele->creer(); }, contenu, parent);
    f->setObjectName(QStringLiteral("nouveauProjetSheet"));
    // Ties the life of the model to the sheet and makes it reachable by findChild in modeleDe.
    modele->setParent(f);
    // The sheet keeps no state of its own about the form: both values are read again from the
    // model at each change, so their order does not matter.
    QObject::connect(modele, &NouveauProjetModele::change, f, [f, modele] {
        f->definirActionActive(modele->actionActive());
        f->definirEnCours(modele->envoi());
    });
    QObject::connect(modele, &NouveauProjetModele::fermer, f, [f] { Feuilles::fermer(f); });
    return f;
}

// Relies on the objectName set in creer; renaming one without the other would make this return
// null. A null sheet is accepted and gives null.
NouveauProjetModele* NouveauProjetSheet::modeleDe(const QWidget* feuille) {
    return feuille ? feuille->findChild<NouveauProjetModele*>(QStringLiteral("nouveauProjet")) : nullptr;
}
