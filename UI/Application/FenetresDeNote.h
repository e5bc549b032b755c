#pragma once
// Quelles fenêtres montrent quelle note : chaque page de note pose un témoin
// invisible qui déclare au registre que sa fenêtre montre cette note, et
// retire sa déclaration quand il la quitte. Le registre signale chaque
// changement (l'indicateur d'enregistrement se met à jour).

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class TemoinDeFenetreDeNote;

class FenetresDeNote final : public QObject {
    Q_OBJECT
public:
    static FenetresDeNote& partage();

    // Les fenêtres qui montrent la note ; avec `aPart`, seules les fenêtres de note à part.
    QList<QWidget*> fenetres(const QString& noteId, bool aPart) const;
    // La première fenêtre qui montre la note à l'écran : visible, pas réduite,
    // pas toute couverte ; aucune sinon.
    QWidget* fenetreALEcran(const QString& noteId) const;

signals:
    void changement();

private:
    friend class TemoinDeFenetreDeNote;
    struct Temoin {
        QPointer<TemoinDeFenetreDeNote> vue;
        QString note;
        bool aPart = false;
    };
    void declarer(TemoinDeFenetreDeNote* temoin);
    void retirer(const TemoinDeFenetreDeNote* temoin);
    QHash<const TemoinDeFenetreDeNote*, Temoin> temoins_;
};

// Le témoin qu'une page de note pose derrière elle ; il laisse passer les clics.
class TemoinDeFenetreDeNote final : public QWidget {
    Q_OBJECT
public:
    TemoinDeFenetreDeNote(QString noteId, bool enFenetre, QWidget* parent = nullptr);
    ~TemoinDeFenetreDeNote() override;
    const QString& noteId() const { return noteId_; }
    bool enFenetre() const { return enFenetre_; }
    // Une autre note, ou une autre place : la déclaration est remplacée.
    void mettreAJour(const QString& noteId, bool enFenetre);
    // La fenêtre qui l'accueille ; aucune tant qu'il n'est dans aucune autre que lui.
    QWidget* fenetre() const;

protected:
    bool event(QEvent* evenement) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    // Un parent plus haut qui change de parent change aussi la fenêtre du
    // témoin : il écoute toute sa lignée, et se déclare à chaque changement.
    void suivreLaLignee();
    QString noteId_;
    bool enFenetre_ = false;
    QList<QPointer<QWidget>> lignee_;
};
