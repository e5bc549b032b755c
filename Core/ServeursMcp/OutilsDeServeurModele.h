#pragma once
// L'état de la feuille des outils d'un serveur : rien qu'elle garde, tout
// qu'elle tire du magasin des serveurs. Chaque geste (actualiser, régler un
// outil ou un groupe, accepter une définition) part aussitôt par
// `ModeleServeursMcp::geste` ; la vue rendue remplace celle du magasin.

#include "Core/Modeles/ServeursMcp/CorpsDeServeur.h"
#include "Core/Modeles/ServeursMcp/VueMesServeurs.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <optional>

class ModeleServeursMcp;
class Session;

class OutilsDeServeurModele final : public QObject {
    Q_OBJECT
public:
    OutilsDeServeurModele(Session& session, ModeleServeursMcp& serveurs, QString id, QString nom,
                          QObject* parent = nullptr);

    const QString& id() const { return id_; }
    const VueMesServeurs* vue() const;
    std::optional<VueMonServeur> serveur() const;
    QString titre() const;
    QString sousTitre() const;
    QList<VueComportement> comportements() const;
    QList<VueGroupe> groupes() const;
    // Une action court (sur n'importe quel serveur), ou sur celui-ci.
    bool occupe() const;
    bool occupeIci() const;
    // « Actualiser les outils » : inactif quand la connexion est l'action principale, ou pendant une action.
    bool actualiserActif() const;
    static QString texteSansOutil();

    void actualiser();
    // `libelle` : le comportement choisi sur l'en-tête d'un groupe ; rien pour un seul outil.
    void appliquer(const QList<ReglageDOutil>& reglages, const std::optional<QString>& libelle);
    void accepter(const VueOutil& outil);

signals:
    void change();
    // Le serveur n'est plus dans la vue (jamais à l'ouverture) : la feuille se ferme.
    void absent();

private:
    void suivre();

    QPointer<Session> session_;
    QPointer<ModeleServeursMcp> serveurs_;
    QString id_;
    QString nom_;
    bool manquant_ = false;
};
