#pragma once
// Les boîtes de fichiers du bureau : ouvrir un ou plusieurs fichiers des types
// demandés, enregistrer sous un nom proposé. L'implémentation Linux est sur
// QFileDialog (DialoguesDeFichiersQt.h), qui passe par le portail du bureau
// quand il y en a un ; la doublure répond ce que le test lui a dit.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class QWidget;

namespace Plateforme {

// Un type proposé par la boîte : son libellé et ses motifs ("*.png").
struct TypeDeFichiers {
    QString libelle;
    QStringList motifs;
    bool operator==(const TypeDeFichiers&) const = default;
    // Depuis un filtre « Libellé (*.a *.b) » ; sans parenthèses, tous les fichiers.
    static TypeDeFichiers duFiltre(const QString& filtre);
};

struct DemandeDOuverture {
    QString titre;
    // Aucun type : tous les fichiers.
    QList<TypeDeFichiers> types;
    bool plusieurs = false;
    bool operator==(const DemandeDOuverture&) const = default;
};

struct DemandeDEnregistrement {
    QString titre;
    // Le nom proposé, extension comprise.
    QString nom;
    // Aucun type : pas de restriction.
    std::optional<TypeDeFichiers> type;
    // L'extension ajoutée à un nom saisi sans elle (vide : aucune).
    QString extension;
    // Le dossier où s'ouvre la boîte (vide ou absent : celui des documents).
    QString dossier;
    bool operator==(const DemandeDEnregistrement&) const = default;
};

class DialoguesDeFichiers {
public:
    virtual ~DialoguesDeFichiers() = default;

    // Les chemins choisis ; vide quand l'utilisateur renonce.
    virtual QStringList ouvrir(const DemandeDOuverture& demande, QWidget* parent) = 0;
    // Le chemin choisi ; nullopt quand l'utilisateur renonce.
    virtual std::optional<QString> enregistrer(const DemandeDEnregistrement& demande, QWidget* parent) = 0;

    // Le dossier des téléchargements de l'utilisateur quand il existe, sinon vide.
    static QString dossierDesTelechargements();
    // Où s'ouvre une boîte : le dossier demandé s'il existe, sinon celui des
    // documents de l'utilisateur, sinon son dossier personnel ; jamais le
    // dossier courant du processus.
    static QString dossierDeDepart(const QString& demande = {});

    // Celles du processus : la doublure tant qu'aucune autre n'est installée.
    static DialoguesDeFichiers& courant();
    static void installer(DialoguesDeFichiers* dialogues);
};

class DialoguesDeFichiersEnMemoire final : public DialoguesDeFichiers {
public:
    QStringList ouvrir(const DemandeDOuverture& demande, QWidget* parent) override;
    std::optional<QString> enregistrer(const DemandeDEnregistrement& demande, QWidget* parent) override;

    // Ce que répondra la prochaine boîte (puis la suivante, à l'identique).
    QStringList aOuvrir;
    std::optional<QString> aEnregistrer;
    // Les demandes reçues, dans l'ordre.
    QList<DemandeDOuverture> ouvertures;
    QList<DemandeDEnregistrement> enregistrements;
};

}  // namespace Plateforme
