#pragma once
// La boîte à cookies unique du processus, partagée par tous les
// QNetworkAccessManager. Les cookies persistants (avec une échéance) sont
// écrits dans le stockage à chaque changement et relus au lancement ; les
// cookies de session restent en mémoire. Une valeur de cookie est un secret :
// le journal n'en montre que des nombres.

#include "Plateforme/StockageCookies.h"

#include <QtCore/QMutex>
#include <QtNetwork/QNetworkCookie>
#include <QtNetwork/QNetworkCookieJar>

#include <memory>

class QNetworkAccessManager;

namespace Plateforme {

class MagasinCookies final : public QNetworkCookieJar {
    Q_OBJECT
public:
    explicit MagasinCookies(QObject* parent = nullptr);
    ~MagasinCookies() override;

    // Celle du processus : créée au premier appel, jamais détruite.
    static MagasinCookies& partage();

    // Charge ce que garde `stockage` (sans les cookies échus), puis y écrit à
    // chaque changement. nullptr : plus rien n'est écrit.
    void utiliserStockage(std::unique_ptr<StockageCookies> stockage);

    // Ce qui serait envoyé à cette adresse.
    QList<QNetworkCookie> cookiesPour(const QUrl& url) const;
    bool supprimer(const QNetworkCookie& cookie);
    QList<QNetworkCookie> tous() const;
    // Vrai une fois quand le dernier stockage chargé gardait des lignes
    // illisibles (coupées, abîmées) : elles ont été écartées, le reste gardé.
    bool prendreGardeIllisible();

    // `gestionnaire` se sert de cette boîte, sans en devenir le parent.
    void brancher(QNetworkAccessManager& gestionnaire);

    // Le contenu écrit dans le stockage : une ligne par cookie persistant non échu.
    static QByteArray serialiser(const QList<QNetworkCookie>& cookies, const QDateTime& maintenant);
    // `illisibles` : le nombre de lignes qui ne se relisent pas (les échues n'en sont pas).
    static QList<QNetworkCookie> deserialiser(const QByteArray& contenu, const QDateTime& maintenant,
                                              qsizetype* illisibles = nullptr);

    QList<QNetworkCookie> cookiesForUrl(const QUrl& url) const override;
    bool setCookiesFromUrl(const QList<QNetworkCookie>& cookies, const QUrl& url) override;
    bool insertCookie(const QNetworkCookie& cookie) override;
    bool updateCookie(const QNetworkCookie& cookie) override;
    bool deleteCookie(const QNetworkCookie& cookie) override;

private:
    // Entoure chaque changement ; le plus extérieur écrit s'il y a lieu.
    class Changement;
    void persister();

    mutable QRecursiveMutex mutex_;
    std::unique_ptr<StockageCookies> stockage_;
    QByteArray dernierEcrit_;
    int profondeur_ = 0;
    bool gardeIllisible_ = false;
};

}  // namespace Plateforme
