#pragma once
// La consigne de synthèse de l'utilisateur : lue à chaque apparition de la
// section, enregistrée ou rétablie au défaut sur demande. Une réponse
// d'enregistrement ou de retour devient la vue ; l'éditeur ne prend son texte
// que si rien n'a été tapé depuis le départ de la demande. Les écritures vont
// à leur terme sans la section et n'écrivent que dans un modèle en vie.

#include "Core/Chargement.h"
#include "Core/Modeles/VuesServies/ConsigneDeSynthese.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

class API;

class ConsigneDeSyntheseModele final : public QObject {
    Q_OBJECT
public:
    explicit ConsigneDeSyntheseModele(API* api, QObject* parent = nullptr);

    const Chargement<ConsigneDeSynthese>& etat() const { return etat_; }
    const std::optional<ConsigneDeSynthese>& vue() const { return vue_; }
    const QString& texte() const { return texte_; }
    bool envoi() const { return envoi_; }
    void definirTexte(QString texte);

    // Le texte diffère, au caractère près, de la consigne servie (sinon du défaut).
    bool modifie() const;
    QString libelle() const;

    QCoro::Task<> charger();
    void enregistrer();
    // Après confirmation : la consigne vide, celle par défaut reprend.
    void retablir();

signals:
    void etatChange();
    void texteChange();

private:
    void appliquer(ConsigneDeSynthese vue, bool garderLaFrappe);
    QCoro::Task<> ecrire(QString consigne, QString succes);

    QPointer<API> api_;
    Chargement<ConsigneDeSynthese> etat_ = Chargement<ConsigneDeSynthese>::enCours();
    std::optional<ConsigneDeSynthese> vue_;
    QString texte_;
    bool envoi_ = false;
    // Une frappe depuis le départ de l'écriture en cours.
    bool tapeDepuisLEnvoi_ = false;
};
