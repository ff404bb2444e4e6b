"""The real LibreOffice for the extension's tests: a private profile in a
temporary folder, the extension installed into it as a person installs it
(unopkg add), soffice runs over documents, and a UNO connection on a pipe (a
Unix socket in /tmp).

Run as root, every office process runs as the unprivileged user nobody
(unopkg refuses root without --shared); the temporary folder is given to
that user and removed afterwards, with every process started here ended."""
import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile
import time


class Office:
    def __init__(self, name):
        self.root = os.geteuid() == 0
        self.dir = tempfile.mkdtemp(prefix="capsum-calc-%s-" % name)
        os.chmod(self.dir, 0o755)
        if self.root:
            user = pwd.getpwnam("nobody")
            self.uid, self.gid = user.pw_uid, user.pw_gid
            os.chown(self.dir, self.uid, self.gid)
        self.profile = os.path.join(self.dir, "profile")
        self.processes = []
        self.env = dict(os.environ, HOME=self.dir, TMPDIR=self.dir, LC_ALL="C.UTF-8", LANG="C.UTF-8")
        for drop in ("DISPLAY", "WAYLAND_DISPLAY", "SAL_USE_VCLPLUGIN", "PYTHONPATH", "PYTHONHOME"):
            self.env.pop(drop, None)

    # ---- files and processes as the office's user ---------------------------

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def give(self, path):
        """A file or folder of the temporary folder handed to the office's user."""
        if not self.root:
            return
        os.chown(path, self.uid, self.gid)
        for base, dirs, files in os.walk(path):
            for name in dirs + files:
                os.chown(os.path.join(base, name), self.uid, self.gid)

    def copy_in(self, source, name=None):
        target = self.path(name or os.path.basename(source))
        shutil.copyfile(source, target)
        self.give(target)
        return target

    def command(self, argv):
        if self.root:
            return ["setpriv", "--reuid=%d" % self.uid, "--regid=%d" % self.gid, "--clear-groups"] + argv
        return argv

    def run(self, argv, timeout=600, check=True):
        result = subprocess.run(self.command(argv), cwd=self.dir, env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=timeout)
        if check and result.returncode != 0:
            raise RuntimeError("%s exited with %d:\n%s%s" % (" ".join(argv), result.returncode,
                                                             result.stdout.decode(errors="replace"),
                                                             result.stderr.decode(errors="replace")))
        return result

    def profile_arg(self):
        return "-env:UserInstallation=file://" + self.profile

    # ---- the profile and the extension ------------------------------------

    def start_profile(self):
        """A fresh profile, started once: an extension added to a profile that
        has never run is dropped at its first start."""
        self.run(["soffice", self.profile_arg(), "--headless", "--norestore", "--terminate_after_init"])

    def unopkg(self, *args, check=True):
        return self.run(["unopkg"] + list(args) + [self.profile_arg()], check=check)

    def install(self, oxt):
        self.start_profile()
        self.unopkg("add", self.copy_in(oxt))

    # ---- documents ----------------------------------------------------------

    def convert(self, document, filter_name, extension):
        """soffice --convert-to over a document of the temporary folder; returns
        the path of what it wrote. An office served on this profile is let
        finish first (a second soffice would hand the work to it)."""
        self.wait()
        outdir = self.path("out")
        os.makedirs(outdir, exist_ok=True)
        self.give(outdir)
        self.run(["soffice", self.profile_arg(), "--headless", "--norestore", "--convert-to", filter_name,
                  "--outdir", outdir, document])
        written = os.path.join(outdir, os.path.splitext(os.path.basename(document))[0] + "." + extension)
        if not os.path.exists(written):
            raise RuntimeError("soffice wrote no %s" % written)
        return written

    # ---- a UNO connection --------------------------------------------------

    def serve(self):
        """soffice listening on a pipe of its own; returns the pipe's name."""
        name = "capsum-%d-%d" % (os.getpid(), len(self.processes))
        process = subprocess.Popen(self.command(["soffice", self.profile_arg(), "--headless", "--invisible",
                                                 "--norestore", "--accept=pipe,name=%s;urp;" % name]),
                                   cwd=self.dir, env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        self.processes.append(process)
        return name

    def wait(self):
        for process in self.processes:
            if process.poll() is None:
                try:
                    process.wait(timeout=60)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()

    def close(self, keep=False):
        for process in self.processes:
            if process.poll() is None:
                try:
                    process.wait(timeout=30)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()
        if keep:
            print("kept: %s" % self.dir, file=sys.stderr)
        else:
            shutil.rmtree(self.dir, ignore_errors=True)


def uno_client(office, script, *args, timeout=900):
    """Runs a python3-uno script (LibreOffice's Python: Debian's /usr/bin/python3)
    as the office's user, given the pipe of a served office; returns its result."""
    pipe = office.serve()
    target = office.copy_in(script)
    for helper in ("office.py",):
        office.copy_in(os.path.join(os.path.dirname(os.path.abspath(__file__)), helper))
    env = dict(office.env)
    result = subprocess.run(office.command(["/usr/bin/python3", target, pipe] + list(args)), cwd=office.dir,
                            env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
    return result


def connect(pipe, seconds=60):
    """From inside a python3-uno script: the served office's component context."""
    import uno
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    end = time.time() + seconds
    while True:
        try:
            return resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
        except Exception:
            if time.time() > end:
                raise
            time.sleep(0.2)


def terminate(ctx):
    desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
    try:
        desktop.terminate()
    except Exception:
        pass  # the bridge goes down with the office
