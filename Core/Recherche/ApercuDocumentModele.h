#pragma once
// L'aperçu d'un document trouvé, tel que l'assistant le lit : une lecture à
// l'apparition et à chaque « Réessayer », par la clé du document (son
// identifiant, sinon l'externe, sinon son nom). Un échec avant tout aperçu
// remplit l'écran d'échec ; après, l'aperçu reste et l'échec passe en message.
// Une lecture dont le modèle est parti (l'écran fermé) ne montre rien. La
// discussion démarrée porte la marque de citation du document.

#include "Core/Chargement.h"
#include "Core/Comptes/ComptesModele.h"
#include "Core/Modeles/Recherche/ResultatsRecherche.h"
#include "Core/Modeles/Recherche/SourceKb.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

class API;

class ApercuDocumentModele final : public QObject {
    Q_OBJECT
public:
    ApercuDocumentModele(API& api, DocumentTrouve trouve, QObject* parent = nullptr);

    // La clé sous laquelle le document est demandé.
    static QString cle(const DocumentTrouve& trouve);

    const DocumentTrouve& trouve() const { return trouve_; }
    const Chargement<ApercuDocument>& etat() const { return etat_; }
    QCoro::Task<> charger();

    // Le libellé de la base de l'aperçu : son nom servi, sinon celui du résultat.
    static QString libelleDeLaBase(const ApercuDocument& apercu, const DocumentTrouve& trouve);
    // Où « Voir la ressource » mène ; aucune cible, aucun bouton.
    static std::optional<CibleRessource> ressource(const ApercuDocument& apercu);

    // Le texte de départ de la discussion démarrée ; absent quand aucune n'est montrée.
    const std::optional<QString>& discussion() const { return discussion_; }
    // La marque de citation de l'aperçu montré, suivie d'un espace.
    void demarrerDiscussion();
    void quitterDiscussion();

signals:
    void etatChange();
    void discussionChange();

private:
    QPointer<API> api_;
    DocumentTrouve trouve_;
    Chargement<ApercuDocument> etat_ = Chargement<ApercuDocument>::enCours();
    Comptes::Tickets tickets_;
    std::optional<QString> discussion_;
};
