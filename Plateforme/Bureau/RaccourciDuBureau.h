#pragma once
// Le raccourci clavier global Ctrl+Alt+Espace, pris pour tout le bureau : par
// le portail des raccourcis globaux quand le bureau l'offre, sinon par une
// saisie de la touche sur la fenêtre racine X11, sinon aucun.

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>

#include <memory>

namespace Plateforme {

class RaccourciDuBureau : public QObject {
    Q_OBJECT
public:
    // Le code d'un refus quand aucune façon de prendre le raccourci n'existe ici.
    static constexpr int aucunMoyen = -1;

    using QObject::QObject;
    // Tente de prendre le raccourci, une fois : `pris()` ou `refuse(code)` suit
    // (tout de suite ou plus tard, selon le moyen).
    virtual void installer() = 0;

    // Le moyen de ce bureau : portail, saisie X11, ou aucun.
    static std::unique_ptr<RaccourciDuBureau> pourCeBureau();

signals:
    void pris();
    void refuse(int code);
    void presse();
};

// Aucun moyen : chaque installation est refusée.
class RaccourciAbsent final : public RaccourciDuBureau {
    Q_OBJECT
public:
    using RaccourciDuBureau::RaccourciDuBureau;
    void installer() override { emit refuse(aucunMoyen); }
};

// La saisie de Ctrl+Alt+Espace sur la fenêtre racine de l'écran X11 `affichage`
// (vide : $DISPLAY), avec ses variantes verrouillage numérique et majuscules,
// sur une connexion à elle.
class RaccourciX11 final : public RaccourciDuBureau {
    Q_OBJECT
public:
    explicit RaccourciX11(QString affichage = {}, QObject* parent = nullptr);
    ~RaccourciX11() override;
    void installer() override;

    struct Connexion;

private:
    void lire();
    QString affichage_;
    std::unique_ptr<Connexion> x_;
};

// Le portail "org.freedesktop.portal.GlobalShortcuts" du bureau.
class RaccourciPortail final : public RaccourciDuBureau {
    Q_OBJECT
public:
    using RaccourciDuBureau::RaccourciDuBureau;
    // Le bus de session offre-t-il ce portail ?
    static bool disponible();
    void installer() override;
    // Le chemin de la requête que le portail crée pour cet émetteur et ce jeton.
    static QString cheminDeRequete(const QString& nomUnique, const QString& jeton);

private Q_SLOTS:
    void sessionCreee(uint reponse, const QVariantMap& resultats);
    void raccourcisLies(uint reponse, const QVariantMap& resultats);
    void active(const QDBusObjectPath& session, const QString& id, qulonglong instant, const QVariantMap& options);

private:
    bool appelerPuisAttendre(QDBusMessage appel, const QString& jeton, const char* slot);
    QString session_;
};

class RaccourciDouble final : public RaccourciDuBureau {
    Q_OBJECT
public:
    using RaccourciDuBureau::RaccourciDuBureau;
    void installer() override;
    int codeDeRefus = 0;  // 0 : pris
    int installations = 0;
    void presser() { emit presse(); }
};

}  // namespace Plateforme
