#pragma once
// La lecture d'une annexe d'une note, page après page : le texte chargé, la
// longueur servie, le début de la page suivante, le chargement en cours et
// son échec. Rien ne change l'annexe ni la note.

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

class API;

class AnnexeDeNote final : public QObject {
    Q_OBJECT
public:
    static inline const QString messageDEchec = QStringLiteral("Ce contenu n'a pas pu être chargé.");

    AnnexeDeNote(API* api, QString noteId, QString kind, QObject* parent = nullptr);

    // Charge la page qui commence à `offset` ; `ajouter` : à la suite du texte.
    QCoro::Task<> charger(qint64 offset, bool ajouter);

    QString titre() const;
    QString sousTitre() const;
    const QString& texte() const { return texte_; }
    qint64 total() const { return total_; }
    const std::optional<qint64>& suivant() const { return suivant_; }
    bool charge() const { return charge_; }
    const std::optional<QString>& erreur() const { return erreur_; }

    // 999 reste 999 ; au-delà, les milliers arrondis suivis de " 000".
    static QString millePlus(qint64 n);

signals:
    void change();

private:
    QPointer<API> api_;
    QString noteId_;
    QString kind_;
    QString texte_;
    qint64 total_ = 0;
    std::optional<qint64> suivant_;
    bool charge_ = false;
    std::optional<QString> erreur_;
};
