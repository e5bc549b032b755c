#pragma once
// L'aperçu d'un document trouvé, écran poussé titré du nom du document : sa
// base et sa date, « Démarrer une discussion » quand l'appelant le propose,
// « Voir la ressource » (la note, ou l'adresse web du document), puis le
// texte conservé rendu en Markdown, la note de pied s'il est tronqué. La
// discussion démarrée est poussée sur la même pile ; en revenir l'efface.

#include "Core/Recherche/ApercuDocumentModele.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class EcranPousse;
class Session;
template <typename V>
class ChargeDe;

class ApercuDocumentView final : public QWidget {
    Q_OBJECT
public:
    static inline const QString aide =
        QStringLiteral("L'aperçu que Quorel conserve de ce document, tel que l'assistant le lit.");
    static inline const QString explication = QStringLiteral(
        "La discussion s'ouvre avec ce document déjà cité : l'assistant l'a sous les yeux, sans avoir à le chercher.");
    static inline const QString tronque =
        QStringLiteral("Aperçu tronqué : le document est plus long. L'assistant, lui, en lit l'intégralité.");
    static inline const QString sansTexte = QStringLiteral(
        "Aucun texte n'est conservé pour ce document. L'assistant le retrouve par ses extraits, mais il n'y a rien à "
        "afficher ici.");

    // `filOuvert` : appelé à chaque ouverture ou fermeture de la discussion démarrée d'ici.
    // `discussion` : l'écran de la nouvelle discussion, son texte de départ donné.
    using FilOuvert = std::function<void(bool)>;
    using Discussion = std::function<QWidget*(const QString& texteDeDepart)>;
    ApercuDocumentView(Session& session, DocumentTrouve trouve, FilOuvert filOuvert, bool proposerUneDiscussion,
                       Discussion discussion, QWidget* parent = nullptr);

    ApercuDocumentModele& modele() const { return *modele_; }
    EcranPousse* ecran() const { return ecran_; }
    ChargeDe<ApercuDocument>* charge() const { return charge_; }
    QWidget* discussionPoussee() const { return pousse_; }
    void demarrerDiscussion();
    void voirLaRessource();

protected:
    void showEvent(QShowEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    QWidget* contenu(const ApercuDocument& apercu);

    Session& session_;
    ApercuDocumentModele* modele_;
    FilOuvert filOuvert_;
    bool proposer_;
    Discussion discussion_;
    EcranPousse* ecran_;
    ChargeDe<ApercuDocument>* charge_;
    bool charge1_ = false;
    QPointer<QWidget> pousse_;
};
