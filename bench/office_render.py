# One LibreOffice, headless, in a private profile, driven through its UNO
# bridge (python3-uno): each document is loaded, laid out and exported to PDF
# by the same running office, so the time taken is the document's own and
# not the office's start.  Used by bench/visual and bench/speed --render.
import os, subprocess, threading, time, zipfile

WARM_UP_TYPES = ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/'
                 'content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.'
                 'relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName='
                 '"/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.'
                 'document.main+xml"/></Types>')
WARM_UP_RELS = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/'
                'package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/'
                'officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>')
WARM_UP_DOCUMENT = ('<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="http://schemas.openxmlformats.org/'
                    'wordprocessingml/2006/main"><w:body><w:p><w:r><w:t>x</w:t></w:r></w:p></w:body></w:document>')


class Office:
    """One LibreOffice in the profile folder `profile` (private to the
    caller, so that runs in parallel do not share one); a document that
    takes longer than `timeout` seconds is given up and the office started
    again.  `start_seconds` is the wall time the last start took, the
    warm-up document included."""

    def __init__(self, profile, timeout):
        self.profile = profile
        self.timeout = timeout
        self.process = None
        self.desktop = None
        self.pipe = "wzoffice%d" % os.getpid()
        self.start_seconds = 0.0

    def start(self):
        import uno
        started = time.monotonic()
        self.process = subprocess.Popen(
            ["soffice", "-env:UserInstallation=file://" + self.profile, "--headless", "--invisible", "--nologo",
             "--norestore", "--nodefault", "--nolockcheck", "--accept=pipe,name=%s;urp;" % self.pipe],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        deadline = time.monotonic() + 120
        while True:
            try:
                context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % self.pipe)
                break
            except Exception:
                if time.monotonic() > deadline or self.process.poll() is not None:
                    raise RuntimeError("LibreOffice did not start")
                time.sleep(0.25)
        self.desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        # The first document loads the DOCX import and the PDF export: a
        # one-line document pays for that, not the set's first file.
        warm = os.path.join(self.profile, "warm-up")
        os.makedirs(warm, exist_ok=True)
        with zipfile.ZipFile(os.path.join(warm, "one-line.docx"), "w") as package:
            package.writestr("[Content_Types].xml", WARM_UP_TYPES)
            package.writestr("_rels/.rels", WARM_UP_RELS)
            package.writestr("word/document.xml", WARM_UP_DOCUMENT)
        self.render(os.path.join(warm, "one-line.docx"), os.path.join(warm, "one-line.pdf"))
        self.start_seconds = time.monotonic() - started

    def stop(self):
        if self.process and self.process.poll() is None:
            try:
                self.desktop.terminate()
                self.process.wait(timeout=20)
            except Exception:
                pass
        if self.process and self.process.poll() is None:
            os.killpg(self.process.pid, 9)
            self.process.wait()
        self.process = self.desktop = None

    def render(self, docx, pdf):
        """Renders docx into pdf: (True when written, seconds). A document
        that takes longer than the timeout, or brings the office down, is
        given up and the office started again."""
        import uno
        from com.sun.star.beans import PropertyValue
        def prop(name, value):
            p = PropertyValue()
            p.Name, p.Value = name, value
            return p
        if self.process is None or self.process.poll() is not None:
            self.start()
        process = self.process
        watchdog = threading.Timer(self.timeout, lambda: os.killpg(process.pid, 9))
        watchdog.start()
        start = time.monotonic()
        try:
            document = self.desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(docx)), "_blank", 0,
                                                         (prop("Hidden", True), prop("ReadOnly", True)))
            document.storeToURL(uno.systemPathToFileUrl(os.path.abspath(pdf)),
                                (prop("FilterName", "writer_pdf_Export"),))
            seconds = time.monotonic() - start
            document.close(True)
            ok = True
        except Exception:
            seconds = time.monotonic() - start
            ok = False
        finally:
            watchdog.cancel()
        if not ok:
            self.stop()
        return ok and os.path.exists(pdf), seconds
