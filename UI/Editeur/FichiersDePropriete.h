#pragma once
// Les documents d'une propriété « fichier » d'une note : la liste de ses
// valeurs (un fichier du service s'ouvre en aperçu), « Ajouter un fichier »
// qui choisit des fichiers sur le disque, envoie chacun puis le joint à la
// propriété, et le retrait d'un document. Rien n'est changé sur place : les
// valeurs montrées sont toujours celles de la propriété servie. Le lot des
// fichiers choisis vit dans `LotsDeFichiers`, hors de la vue que l'hôte refait
// après chaque fichier joint.

#include "Core/API/Familles/Notes.h"
#include "Core/Apparence/Apparence.h"
#include "Core/Modeles/Notes/VueProprietesDeNote.h"
#include "Core/NotesCollab/DepotDeFichier.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class API;
class OuvreurDeFichierJoint;
class QVBoxLayout;

class FichiersDePropriete final : public QWidget {
    Q_OBJECT
public:
    // `envoyer` passe une intention par la rangée hôte ; vrai quand le service l'a acceptée.
    using Envoyer = LotsDeFichiers::Envoyer;
    static inline const QString titreAjouter = QStringLiteral("Ajouter un fichier");
    static inline const QString texteDepot = QStringLiteral("Dépôt du fichier…");

    // Sans `lots`, la vue garde les siens : son lot finit avec elle.
    FichiersDePropriete(ProprieteDeNote propriete, bool ecrire, Envoyer envoyer, std::function<API*()> api,
                        QWidget* parent = nullptr, LotsDeFichiers* lots = nullptr);
    // La propriété servie de nouveau (après une intention acceptée).
    void definirPropriete(ProprieteDeNote propriete);
    // Un lot de cette propriété est en cours (qu'il soit parti d'ici ou d'une vue d'avant).
    bool depot() const;
    OuvreurDeFichierJoint* ouvreur() const { return ouvreur_; }
    // Choisit des fichiers par la boîte du bureau, puis les envoie.
    void ajouter();
    QCoro::Task<> deposer(QStringList chemins);

    // Pose cette vue dans les rangées de propriétés « fichier » (LigneProprieteVue).
    static void brancherAuxProprietes();
    static void debrancherDesProprietes();

protected:
    // Les couleurs posées à la construction suivent l'aspect : la vue se refait quand il a changé.
    void paintEvent(QPaintEvent*) override;

private:
    void construire();
    void retirer(const ValeurPropriete& v);
    // Le rouet à la place du pictogramme sur la rangée qui se télécharge.
    void suivreLOuvreur();
    struct Icone {
        QString lien;
        QWidget* picto;
        QWidget* rouet;
    };
    QList<Icone> icones_;
    ProprieteDeNote propriete_;
    bool ecrire_;
    Envoyer envoyer_;
    std::function<API*()> api_;
    OuvreurDeFichierJoint* ouvreur_;
    QPointer<LotsDeFichiers> lots_;
    QVBoxLayout* pile_;
    Aspect aspect_ = Aspect::clair;
};
