#pragma once
// L'état de la page d'un projet, sans widget : la page servie dans son état
// de chargement, la fiche montrée (celle de la session avant la réponse),
// l'aide de l'en-tête, le bloc du projet (description, partage), le
// renommage, et l'ouverture du volet du projet avec le droit de modifier.
//
// La dernière lecture partie l'emporte : une réponse plus ancienne, même
// arrivée après, ne remplace plus la page. Un renommage réussi relit la page
// puis l'amorçage de la session, pour que la barre latérale prenne le nom.
// La page se relit chaque fois que le volet compte un changement. Une
// conversation supprimée dont le serveur refuse la suppression revient dans
// la liste de la session, et l'échec se dit. Un fichier importé est lu hors
// du fil principal ; l'envoi et le retrait d'un document finissent même si
// la page s'en va.

#include "Core/Chargement.h"
#include "Core/Comptes/ComptesModele.h"
#include "Core/Modeles/Models/Projet.h"
#include "Core/Projet/VoletCentral.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

class Session;

class ProjetModele final : public QObject {
    Q_OBJECT
public:
    ProjetModele(Session& session, QString projetId, VoletCentral& volet = VoletCentral::partage(),
                 QObject* parent = nullptr);

    Session& session() const { return session_; }
    const QString& projetId() const { return projetId_; }
    const Chargement<ProjetVue>& etat() const { return etat_; }

    // La fiche de la page chargée, sinon celle que la session connaît.
    std::optional<Projet> fiche() const;
    // « N document(s) » une fois la page chargée.
    std::optional<QString> aideDuProjet() const;
    QString titre() const;
    // La description quand elle dit quelque chose, sinon la phrase d'accueil.
    static QString descriptionMontree(const Projet& projet);
    // « Partagé avec N personne(s) » à partir de deux membres.
    static std::optional<QString> partage(const ProjetVue& vue);
    // La section des notes : des notes servies, et pas explicitement hors des membres.
    static bool notesMontrees(const ProjetVue& vue);
    // Le glyphe de l'en-tête : rien sans icône, ni pour une icône qui ne donne que l'initiale.
    std::optional<QString> glyphe() const;

    // La lecture de la page ; `liee` : tenue par la page (partie avec elle).
    QCoro::Task<> recharger(bool liee = true);
    QCoro::Task<> renommer(QString nom);
    // Le volet sur cette page, modifiable seulement pour un membre d'une page chargée.
    bool modifiable() const;
    void ouvrirLeVolet(const PanneauProjet& panneau);
    // Retire la conversation de la liste de la session, la supprime, puis relit la page.
    // Un échec (pas une annulation) se dit en message et la remet à sa place.
    QCoro::Task<> supprimerConversation(QString id);
    // Le premier fichier choisi, lu hors du fil principal, devient un document
    // du projet ; un fichier illisible ne part pas. La page se relit après.
    QCoro::Task<> importer(QStringList fichiers);
    // Retire le document du projet, puis relit la page ; un refus se dit.
    QCoro::Task<> supprimerDocument(DocumentProjet document);
    // Lit un fichier entier ; rien quand il ne se lit pas.
    static std::optional<QByteArray> lireFichier(const QString& chemin);

signals:
    void etatChange();

private:
    QCoro::Task<> apresEcriture(QCoro::Task<> ecriture);
    Session& session_;
    QString projetId_;
    QPointer<VoletCentral> volet_;
    Chargement<ProjetVue> etat_ = Chargement<ProjetVue>::enCours();
    Comptes::Tickets tickets_;
    QObject liees_;
};
