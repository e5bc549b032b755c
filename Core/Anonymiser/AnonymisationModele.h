#pragma once
// Le premier onglet de l'anonymiseur, sans vue : les catégories servies (les
// choix par défaut du service), le mode de remplacement, l'envoi d'un fichier
// lu en entier, le résultat ou la ligne d'erreur. Le document anonymisé et la
// table de correspondance (les données d'origine) ne s'écrivent que dans le
// dossier temporaire à nous, lisibles par l'utilisateur seul, le temps de les
// remettre, puis s'effacent.

#include "Core/API/API.h"
#include "Core/API/Familles/EspaceDeTravail.h"
#include "Core/Chargement.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <qcoro/qcorotask.h>

class Session;

class AnonymisationModele final : public QObject {
    Q_OBJECT
public:
    using Types = QList<API::TypesPii::TypePii>;

    explicit AnonymisationModele(Session& session, QObject* parent = nullptr);
    ~AnonymisationModele() override;

    const Chargement<Types>& etatTypes() const { return etatTypes_; }
    // Les clés à retirer, dans l'ordre où elles ont été choisies.
    const QStringList& choisis() const { return choisis_; }
    void basculer(QString cle);
    const QString& mode() const { return mode_; }
    void definirMode(QString mode);
    // La note sous le mode : les jetons pour "token", le caviardage sinon.
    static QString noteDuMode(const QString& mode);
    bool travail() const { return travail_; }
    const std::optional<QString>& erreur() const { return erreur_; }
    const std::optional<API::ResultatAnonymisation>& resultat() const { return resultat_; }

    // Lit les catégories ; leurs choix par défaut remplacent les choix faits.
    QCoro::Task<> chargerTypes();
    // Le fichier choisi (le premier), lu puis envoyé ; rien sans chemin.
    void traiter(const QStringList& chemins);

    // Le nom sûr du document remis : le dernier élément du nom servi, "document" sinon.
    static QString nomDuDocument(const API::ResultatAnonymisation& r);
    // Les octets du document : `content` en UTF-8, sinon `contentBase64` décodé.
    static std::optional<QByteArray> octetsDuDocument(const API::ResultatAnonymisation& r);
    // Écrit le document ou la table (0600) dans le dossier temporaire à nous ;
    // son chemin, ou rien quand il n'y a rien à écrire ou que l'écriture échoue.
    std::optional<QString> ecrireLeDocument();
    std::optional<QString> ecrireLaTable();
    // Efface un fichier écrit ici, une fois remis.
    void effacer(const QString& chemin);

signals:
    void change();

private:
    QCoro::Task<> envoyer(QString nom, QByteArray octets);
    std::optional<QString> ecrire(const QString& nom, const QByteArray& octets);

    QPointer<Session> session_;
    Chargement<Types> etatTypes_ = Chargement<Types>::enCours();
    QStringList choisis_;
    QString mode_ = QStringLiteral("token");
    bool travail_ = false;
    std::optional<QString> erreur_;
    std::optional<API::ResultatAnonymisation> resultat_;
    QStringList ecrits_;
};
