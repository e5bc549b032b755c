#pragma once
// Le lien public d'un document produit, sans affichage : la vue que sert le
// service, la publication (ou sa prolongation), la confirmation servie quand
// le service la demande, le retrait et la copie de l'adresse. Une écriture à
// la fois : un geste qui arrive pendant l'une d'elles est laissé tomber.

#include "Core/Annulation.h"
#include "Core/Chargement.h"
#include "Core/Modeles/Models/GeneratedFile.h"
#include "Core/Modeles/NotesCollab/ConfirmationServie.h"

#include <QtCore/QObject>
#include <QtCore/QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

class Session;

class LienDeFichierModele final : public QObject {
    Q_OBJECT
public:
    struct DemandeDeCreation {
        QUuid id = QUuid::createUuid();
        ConfirmationServie confirmation;
        bool operator==(const DemandeDeCreation& autre) const { return id == autre.id; }
    };
    static inline const QString indisponibles = QStringLiteral("Les liens publics sont indisponibles.");
    static inline const QString copie = QStringLiteral("Lien copié.");

    LienDeFichierModele(Session& session, GeneratedFile fichier, QObject* parent = nullptr);

    const GeneratedFile& fichier() const { return fichier_; }
    const Chargement<VueLienDeFichier>& etat() const { return etat_; }
    bool enEcriture() const { return enEcriture_; }
    const std::optional<DemandeDeCreation>& aConfirmer() const { return aConfirmer_; }
    void oublierLaConfirmation();
    // Le pied « Créer le lien » : permis, sans lien actif.
    bool offreLaCreation() const;
    // La note montrée sans lien actif : la raison du refus (ou le texte par défaut), sinon l'avertissement.
    static std::optional<QString> note(const VueLienDeFichier& v);
    // L'adresse du lien actif, quand il y en a un.
    std::optional<QString> adresse() const;

    QCoro::Task<> charger();
    QCoro::Task<> creer(bool confirme);
    QCoro::Task<> desactiver();
    // L'adresse seule au presse-papiers, puis « Lien copié. ».
    void copier(const QString& adresse);

signals:
    void etatChange();
    void enEcritureChange();
    void aConfirmerChange();

private:
    void definirEnEcriture(bool e);

    Session& session_;
    GeneratedFile fichier_;
    Chargement<VueLienDeFichier> etat_ = Chargement<VueLienDeFichier>::enCours();
    bool enEcriture_ = false;
    std::optional<DemandeDeCreation> aConfirmer_;
};
