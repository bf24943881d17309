#!/usr/bin/env python3
"""Each reply's time against the engine's own plan, in a game two engine processes play.

    tools/reply_timing.py [--engine PATH] [--threads 4] [--multipv 4] [--plies 40]
                          [--pause MS] [--pipe BYTES] [--cpus LIST [--idlehelpers]]

The plan is Morvek's: increment + (clock - Move Overhead - increment) / 20, capped by the
clock. A reply counts as over when it comes later than the plan (or than --pause, when the
reader was away longer). Slow phases from outside: --pause stops reading the engine's output
for that long after each "go", --pipe shrinks the output pipe so that it fills sooner, --cpus
runs both engines on those processors, and --idlehelpers puts their helper threads at idle
priority beside a busy loop there, so that they get almost no processor (Linux only).
"""
import argparse, fcntl, os, subprocess, tempfile, time
ap = argparse.ArgumentParser()
ap.add_argument('--engine', default=os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), 'build/release/morvek'))
ap.add_argument('--threads', type=int, default=4)
ap.add_argument('--multipv', type=int, default=4)
ap.add_argument('--plies', type=int, default=40)
ap.add_argument('--pause', type=int, default=0, help='ms not reading after go')
ap.add_argument('--pipe', type=int, default=0, help='pipe size bytes')
ap.add_argument('--cpus', default='')
ap.add_argument('--overhead', type=int, default=20)
ap.add_argument('--idlehelpers', action='store_true', help='helpers SCHED_IDLE beside a busy loop on --cpus')
ap.add_argument('--debug', action='store_true', help='debug on: both engines write LogBook.txt')
ap.add_argument('--base', type=int, default=10000)
ap.add_argument('--inc', type=int, default=100)
a = ap.parse_args()
if a.idlehelpers and not a.cpus: ap.error('--idlehelpers needs --cpus')
# the engines' log books (with --debug) go to a directory of their own
WORK = tempfile.mkdtemp(prefix='reply-timing-')
if a.debug:
    print('log books in', WORK)
class E:
    def __init__(s, n):
        cmd = (['taskset', '-c', a.cpus] if a.cpus else []) + [a.engine]
        where = os.path.join(WORK, f'engine{n + 1}')
        os.makedirs(where)
        s.p = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0,
                               cwd=where)
        if a.pipe: fcntl.fcntl(s.p.stdout.fileno(), 1031, a.pipe)
        s.buf = b''
    def send(s, l): s.p.stdin.write((l+'\n').encode()); s.p.stdin.flush()
    def readline(s):
        while b'\n' not in s.buf:
            d = os.read(s.p.stdout.fileno(), 65536)
            if not d: raise SystemExit('eof')
            s.buf += d
        l, s.buf = s.buf.split(b'\n', 1); return l.decode()
    def until(s, w):
        while True:
            l = s.readline()
            if l.startswith(w): return l
es = [E(0), E(1)]
for e in es:
    e.send('uci'); e.until('uciok')
    for o in [f'Threads value {a.threads}', f'MultiPV value {a.multipv}', f'Move Overhead value {a.overhead}']:
        e.send('setoption name ' + o)
    if a.debug: e.send('debug on')
    e.send('isready'); e.until('readyok')
    e.send('go depth 3'); e.until('bestmove')
hog = None
if a.idlehelpers:
    for e in es:
        tids = sorted(int(t) for t in os.listdir(f'/proc/{e.p.pid}/task'))
        for t in tids[2:]: os.sched_setscheduler(t, os.SCHED_IDLE, os.sched_param(0))
    hog = subprocess.Popen(['taskset', '-c', a.cpus, 'python3', '-c', 'while True: pass'])
clock = [a.base, a.base]; moves = []; worst = (-1e9, None); overs = []
for ply in range(a.plies):
    side = ply % 2; e = es[side]
    e.send('position startpos' + (' moves ' + ' '.join(moves) if moves else ''))
    t0 = time.monotonic()
    e.send(f'go wtime {clock[0]} btime {clock[1]} winc {a.inc} binc {a.inc}')
    reserve = clock[side] - a.overhead - a.inc
    plan = max(1, min(a.inc + int(reserve / 20), reserve))
    if a.pause: time.sleep(a.pause / 1000)
    l = e.until('bestmove')
    used = (time.monotonic() - t0) * 1000
    over = used - max(plan, a.pause); overs.append(over)
    if over > worst[0]: worst = (over, ply)
    print(f'ply {ply:3d} plan {plan:5d} used {used:7.1f} over {over:7.1f}')
    mv = l.split()[1]
    if mv == '0000': break
    moves.append(mv)
    clock[side] = max(clock[side] - int(used), 1) + a.inc
for e in es: e.send('quit'); e.p.wait()
if hog: hog.kill()
overs.sort()
print(f'replies {len(overs)} worst over plan {worst[0]:.1f} ms (ply {worst[1]}), median {overs[len(overs)//2]:.1f}, replies over by >10 ms: {sum(o > 10 for o in overs)}')
