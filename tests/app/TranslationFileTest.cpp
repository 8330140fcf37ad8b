// SPDX-License-Identifier: MIT
// The English catalogue as committed: every text of the window translated,
// none left over from texts the window no longer has.

#include <QFile>
#include <QTest>
#include <QXmlStreamReader>

// Streams once through the catalogue whose path is compiled in as YOTSUBANE_TS_FILE and collects
// the source text of each message with an empty translation or a type mark. The source text is
// remembered until the translation element comes, so it has to stand first within its message.
// Judgement waits until the file is read, so one run names all the texts at fault.
class TranslationFileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyTextIsTranslatedAndNoneIsObsolete() {
        QFile file(QStringLiteral(YOTSUBANE_TS_FILE));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        int messages = 0;
        QStringList unfinished;
        QString source;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            if (xml.name() == QLatin1String("TS")) {
                QCOMPARE(xml.attributes().value(QLatin1String("sourcelanguage")), QLatin1String("ja"));
                QCOMPARE(xml.attributes().value(QLatin1String("language")), QLatin1String("en"));
            } else if (xml.name() == QLatin1String("message")) {
                ++messages;
            } else if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                // Set for unfinished, obsolete ("vanished") and unused ones alike.
                if (!xml.attributes().value(QLatin1String("type")).isEmpty())
                    unfinished << source;
                else if (xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed().isEmpty())
                    unfinished << source;
            }
        }
        // Broken XML also ends the loop, so this comes before the results are believed.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // A nearly empty catalogue would have nothing unfinished either.
        QVERIFY(messages > 100);
        QVERIFY2(unfinished.isEmpty(), qPrintable(unfinished.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TranslationFileTest)
#include "TranslationFileTest.moc"
